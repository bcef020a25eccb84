# Helpers shared by the folders' CMakeLists.

# kelvo_add_gtest(NAME source...): a GoogleTest program linked with the
# platform, its tests registered with CTest one by one.
function(kelvo_add_gtest name)
  add_executable(${name} ${ARGN})
  target_link_libraries(${name} PRIVATE platform GTest::gtest GTest::gtest_main Threads::Threads)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/platform ${PROJECT_SOURCE_DIR}/tests)
  # Each property takes one value, so the second variable goes through
  # ENVIRONMENT_MODIFICATION rather than a list that would be split.
  # Parameterised cases are named by their own names, not by the bytes of
  # their parameters.
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES PROPERTIES TIMEOUT 300
    ENVIRONMENT "KELVO_BIN=${CMAKE_BINARY_DIR}/bin"
    ENVIRONMENT_MODIFICATION "KELVO_SOURCE=set:${PROJECT_SOURCE_DIR}")
endfunction()

# The resource compiler's build rules (kelvo_add_resources, kelvo_add_saver).
include(${CMAKE_CURRENT_LIST_DIR}/Resources.cmake OPTIONAL)
