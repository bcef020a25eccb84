# Helpers shared by the folders' CMakeLists.

# kelvo_add_gtest(NAME source...): a GoogleTest program linked with the
# platform, its tests registered with CTest one by one. Each test finds the
# family's programs in $KELVO_BIN, the tests' own programs in
# $KELVO_TEST_BIN and the sources in $KELVO_SOURCE.
function(kelvo_add_gtest name)
  add_executable(${name} ${ARGN})
  target_link_libraries(${name} PRIVATE platform GTest::gtest GTest::gtest_main Threads::Threads)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/platform ${PROJECT_SOURCE_DIR}/tests)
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

# The resource compiler's build rules (kelvo_add_resources, kelvo_add_saver).
include(${CMAKE_CURRENT_LIST_DIR}/Resources.cmake OPTIONAL)
