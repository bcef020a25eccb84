# Run at install time by kelvo_install_configured (Install.cmake): puts
# KELVO_SOURCE into KELVO_FOLDER under the prefix with the placeholders
# replaced, compressed when KELVO_GZIP is on. file(INSTALL) adds DESTDIR
# and lists the file in the install's manifest.
# "@name@" in a string is text here, not a variable; the install script
# that includes this file keeps its own policies.
cmake_policy(PUSH)
cmake_policy(SET CMP0053 NEW)
file(READ "${KELVO_SOURCE}" text)
string(REPLACE "@prefix@" "${CMAKE_INSTALL_PREFIX}" text "${text}")
foreach(pair IN LISTS KELVO_PLACEHOLDERS)
  string(FIND "${pair}" "=" at)
  string(SUBSTRING "${pair}" 0 ${at} placeholder)
  math(EXPR at "${at} + 1")
  string(SUBSTRING "${pair}" ${at} -1 folder)
  string(REPLACE "${placeholder}" "${CMAKE_INSTALL_PREFIX}/${folder}" text "${text}")
endforeach()
if(text MATCHES "@[a-z]*dir@")
  message(FATAL_ERROR "${KELVO_SOURCE}: an unknown placeholder ${CMAKE_MATCH_0}")
endif()
get_filename_component(staging "${KELVO_STAGED}" DIRECTORY)
file(MAKE_DIRECTORY "${staging}")
file(WRITE "${KELVO_STAGED}" "${text}")
set(staged "${KELVO_STAGED}")
if(KELVO_GZIP)
  execute_process(COMMAND gzip -9n -c "${KELVO_STAGED}" OUTPUT_FILE "${KELVO_STAGED}.gz" RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "gzip could not compress ${KELVO_STAGED}")
  endif()
  set(staged "${KELVO_STAGED}.gz")
endif()
file(INSTALL DESTINATION "${CMAKE_INSTALL_PREFIX}/${KELVO_FOLDER}" TYPE FILE FILES "${staged}")
cmake_policy(POP)
