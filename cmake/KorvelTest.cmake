# korvel_add_test(NAME SOURCES ... LIBS ... [TIMEOUT seconds]): one GoogleTest binary registered with CTest,
# test by test. Every test has a time limit (default 90 s), so that a hung host or peer fails its test
# instead of hanging the suite.
include(GoogleTest)
function(korvel_add_test name)
  cmake_parse_arguments(ARG "" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 90)
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main GTest::gmock Threads::Threads)
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST NO_PRETTY_VALUES
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;KORVEL_BIN_DIR=${CMAKE_BINARY_DIR}/bin"
    DISCOVERY_TIMEOUT 60)
  # gtest_discover_tests keeps only the first entry of a list-valued property, so the whole environment is
  # set again, with the time limit, by a script that runs after the discovered tests are defined.
  set(env_script "${CMAKE_CURRENT_BINARY_DIR}/${name}_environment.cmake")
  file(WRITE "${env_script}"
    "set_tests_properties(\${${name}_TESTS} PROPERTIES TIMEOUT ${ARG_TIMEOUT} ENVIRONMENT \"QT_QPA_PLATFORM=offscreen;KORVEL_BIN_DIR=${CMAKE_BINARY_DIR}/bin\")\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${env_script}")
endfunction()
