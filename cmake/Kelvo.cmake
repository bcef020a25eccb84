# Helpers shared by the folders' CMakeLists.

# kelvo_add_gtest(NAME source...): a GoogleTest program linked with the
# platform, its tests registered with CTest one by one. Each test finds the
# family's programs in $KELVO_BIN, the tests' own programs in
# $KELVO_TEST_BIN and the sources in $KELVO_SOURCE.
#
# Test code is built for a quick build rather than for speed: optimising it
# costs more time than it saves when the tests run, so it is compiled with
# -Og in the optimised build types, and every test program reuses one
# precompiled header of GoogleTest and the standard library.
function(kelvo_add_gtest name)
  add_executable(${name} ${ARGN})
  target_link_libraries(${name} PRIVATE platform GTest::gtest GTest::gtest_main Threads::Threads)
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
include(${CMAKE_CURRENT_LIST_DIR}/Resources.cmake OPTIONAL)
