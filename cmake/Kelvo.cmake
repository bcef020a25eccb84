# Helpers shared by the folders' CMakeLists.

# kelvo_add_folder(FOLDER [LIST]): add_subdirectory(FOLDER), relative to the
# calling folder. A folder that a list names must be there: one without its
# CMakeLists.txt stops the configure step with its name and the list that
# names it (LIST, else the calling CMakeLists.txt) rather than being left
# out without a word. (A macro, so that the folder is added in the caller's
# own scope.)
macro(kelvo_add_folder kelvo_folder)
  if(NOT EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${kelvo_folder}/CMakeLists.txt)
    set(kelvo_lister ${CMAKE_CURRENT_LIST_FILE})
    if(${ARGC} GREATER 1)
      set(kelvo_lister ${ARGV1})
    endif()
    message(FATAL_ERROR "${kelvo_lister} names the folder ${kelvo_folder}, but "
                        "${CMAKE_CURRENT_SOURCE_DIR}/${kelvo_folder}/CMakeLists.txt is missing")
  endif()
  add_subdirectory(${kelvo_folder})
endmacro()

# kelvo_read_list(VARIABLE FILE): the names FILE lists, one a line (a # starts
# a comment), into VARIABLE; the configure step runs again when FILE
# changes. A name given twice, or one that is no plain folder name, stops it.
function(kelvo_read_list variable file)
  file(STRINGS ${file} lines)
  set(names "")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "#.*" "" line "${line}")
    string(STRIP "${line}" line)
    if(line STREQUAL "")
      continue()
    endif()
    if(NOT line MATCHES "^[a-z][a-z0-9_]*$")
      message(FATAL_ERROR "${file}: \"${line}\" is not a folder name (lower-case letters, digits, _)")
    endif()
    if(line IN_LIST names)
      message(FATAL_ERROR "${file}: ${line} is listed twice")
    endif()
    list(APPEND names ${line})
  endforeach()
  if(NOT names)
    message(FATAL_ERROR "${file} lists nothing")
  endif()
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${file})
  set(${variable} ${names} PARENT_SCOPE)
endfunction()

# kelvo_saver_files(VARIABLE PATTERN): PATTERN, with each saver of
# KELVO_SAVERS for <name>, relative to the calling folder: a saver's own
# test or benchmark. One that is missing stops the configure step with the
# saver's name.
function(kelvo_saver_files variable pattern)
  set(files "")
  foreach(saver IN LISTS KELVO_SAVERS)
    string(REPLACE "<name>" ${saver} file ${pattern})
    if(NOT EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${file})
      message(FATAL_ERROR "The saver ${saver} (savers/savers.list) has no ${CMAKE_CURRENT_SOURCE_DIR}/${file}")
    endif()
    list(APPEND files ${file})
  endforeach()
  set(${variable} ${files} PARENT_SCOPE)
endfunction()

# kelvo_add_gtest(NAME source...): a GoogleTest program linked with the
# platform and the tests' helpers (tests/support), its tests registered with
# CTest one by one. Each test finds the family's programs in $KELVO_BIN, the
# tests' own programs in $KELVO_TEST_BIN and the sources in $KELVO_SOURCE.
#
# Test code is built for a quick build rather than for speed: optimising it
# costs more time than it saves when the tests run, so it is compiled with
# -Og in the optimised build types, and every test program reuses one
# precompiled header of GoogleTest and the standard library.
function(kelvo_add_gtest name)
  add_executable(${name} ${ARGN})
  target_link_libraries(${name} PRIVATE platform test_support GTest::gtest GTest::gtest_main Threads::Threads)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/platform ${PROJECT_SOURCE_DIR}/tests)
  kelvo_quick_test_build(${name})
  kelvo_add_test_pch()
  target_precompile_headers(${name} REUSE_FROM kelvo_test_pch)
  # Parameterised cases are named by their own names, not by the bytes of
  # their parameters.
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES PROPERTIES TIMEOUT 300)
  # A list handed to gtest_discover_tests as a property value is split on
  # the way, so the environment, a list of three, is set on the discovered
  # tests by a CTest script of its own, read after the discovery's.
  set(environment "KELVO_BIN=${CMAKE_BINARY_DIR}/bin;KELVO_TEST_BIN=${KELVO_TEST_BIN};KELVO_SOURCE=${PROJECT_SOURCE_DIR}")
  set(script ${CMAKE_CURRENT_BINARY_DIR}/${name}_environment.cmake)
  file(WRITE ${script} "set_tests_properties(\${${name}_TESTS} PROPERTIES ENVIRONMENT [==[${environment}]==])\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${script})
endfunction()

# SDL's flags add -D_REENTRANT (which glibc no longer reads) to the test
# programs that use SDL; every test program and the header get it, so that
# all of them match the header.
function(kelvo_quick_test_build name)
  target_compile_options(${name} PRIVATE $<$<CONFIG:RelWithDebInfo,Release>:-Og>)
  target_compile_definitions(${name} PRIVATE _REENTRANT)
endfunction()

# The precompiled header the test programs share (see kelvo_add_gtest). Its
# holder is a program too, so that it is compiled as the test programs are
# (position-independent for an executable).
function(kelvo_add_test_pch)
  if(TARGET kelvo_test_pch)
    return()
  endif()
  add_executable(kelvo_test_pch ${PROJECT_SOURCE_DIR}/cmake/test_pch.cpp)
  target_link_libraries(kelvo_test_pch PRIVATE platform GTest::gtest Threads::Threads)
  target_include_directories(kelvo_test_pch PRIVATE ${PROJECT_SOURCE_DIR}/platform ${PROJECT_SOURCE_DIR}/tests)
  kelvo_quick_test_build(kelvo_test_pch)
  target_precompile_headers(kelvo_test_pch PRIVATE <gtest/gtest.h> <algorithm> <cstdint> <cstdlib> <cstring>
                            <filesystem> <fstream> <map> <memory> <set> <sstream> <string> <vector>)
endfunction()

# The installed layout (kelvo_install_program, kelvo_install_saver, ...).
include(${CMAKE_CURRENT_LIST_DIR}/Install.cmake)

# The resource compiler's build rules (kelvo_add_resources, kelvo_add_saver).
include(${CMAKE_CURRENT_LIST_DIR}/Resources.cmake)
