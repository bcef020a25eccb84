# cmake -DSOURCE=page.scd -DSWITCHES=docs/host-switches.md -DOUTPUT=page.6
#       -DSCDOC=/usr/bin/scdoc -P ManPage.cmake
#
# Makes one manual page from its scdoc source. A line "@include NAME" is
# replaced by the file NAME beside the source; "@host-switches" and
# "@runner-status" by the switch table and the exit status table of
# docs/host-switches.md, so that the pages and that document list the same
# switches (without that document's pointers into the source tree, which
# is not installed); "@saver@" by the page's name (kelvo-mirrors) and
# "@program@" by the program's (mirrors). The folders' placeholders
# (@programdir@, ...) stay for the install to fill in.

# "@name@" in a string is text here, not a variable.
cmake_policy(SET CMP0053 NEW)

# One markdown table (the rows after the header line that starts with
# HEADER) as scdoc: each row a term and its indented meaning.
function(markdown_table_to_scdoc markdown header result)
  # Line by line without a CMake list: the texts hold ";" and "[".
  string(REPLACE "\\|" "@BAR@" rest "${markdown}\n")
  set(in_table FALSE)
  set(text "")
  while(NOT rest STREQUAL "")
    string(FIND "${rest}" "\n" end)
    string(SUBSTRING "${rest}" 0 ${end} line)
    math(EXPR end "${end} + 1")
    string(SUBSTRING "${rest}" ${end} -1 rest)
    if(NOT in_table)
      string(FIND "${line}" "${header}" at)
      if(at EQUAL 0)
        set(in_table TRUE)
      endif()
      continue()
    endif()
    if(line MATCHES "^\\|---")
      continue()
    endif()
    if(NOT line MATCHES "^\\|")
      break()
    endif()
    if(NOT line MATCHES "^\\| *([^|]*[^ |]) *\\| *(.*[^ |]) *\\|$")
      message(FATAL_ERROR "${SWITCHES}: a row of \"${header}\" that is not term | meaning: ${line}")
    endif()
    set(term "${CMAKE_MATCH_1}")
    set(meaning "${CMAKE_MATCH_2}")
    # "(docs/scripts.md)", "(`platform/host/x11/README.md`)": the source
    # tree's documents are not installed.
    string(REGEX REPLACE " *\\(`?(docs|platform|tests|tools)/[^)]*\\)" "" meaning "${meaning}")
    foreach(part term meaning)
      # scdoc's own marks are kept as plain text; `code` becomes bold.
      string(REPLACE "\\" "\\\\" ${part} "${${part}}")
      string(REPLACE "*" "\\*" ${part} "${${part}}")
      string(REPLACE "_" "\\_" ${part} "${${part}}")
      string(REPLACE "@BAR@" "|" ${part} "${${part}}")
      string(REGEX REPLACE "`([^`]*)`" "*\\1*" ${part} "${${part}}")
    endforeach()
    string(APPEND text "${term}\n\t${meaning}\n\n")
  endwhile()
  if(text STREQUAL "")
    message(FATAL_ERROR "${SWITCHES}: no table under \"${header}\"")
  endif()
  set(${result} "${text}" PARENT_SCOPE)
endfunction()

file(READ "${SWITCHES}" markdown)
markdown_table_to_scdoc("${markdown}" "| switch | meaning |" switches)
markdown_table_to_scdoc("${markdown}" "| status | meaning |" statuses)

get_filename_component(folder "${SOURCE}" DIRECTORY)
file(READ "${SOURCE}" page)
while(page MATCHES "@include ([^\n]+)\n")
  file(READ "${folder}/${CMAKE_MATCH_1}" included)
  string(REPLACE "@include ${CMAKE_MATCH_1}\n" "${included}" page "${page}")
endwhile()
string(REPLACE "@host-switches\n" "${switches}" page "${page}")
get_filename_component(page_name "${OUTPUT}" NAME)
string(REGEX REPLACE "\\.[0-9]$" "" page_name "${page_name}")
string(REGEX REPLACE "^kelvo-" "" program_name "${page_name}")
string(REPLACE "@saver@" "${page_name}" page "${page}")
string(REPLACE "@program@" "${program_name}" page "${page}")
string(REPLACE "@runner-status\n" "${statuses}" page "${page}")

file(WRITE "${OUTPUT}.scd" "${page}")
execute_process(COMMAND "${SCDOC}" INPUT_FILE "${OUTPUT}.scd" OUTPUT_FILE "${OUTPUT}.tmp"
                RESULT_VARIABLE status ERROR_VARIABLE error)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "scdoc could not make ${OUTPUT} from ${SOURCE}: ${error}")
endif()
file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")
