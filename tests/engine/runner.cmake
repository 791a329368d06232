# Tests of the test item table and the script runner.
varnok_add_test_program(runner_tests
  ${CMAKE_CURRENT_LIST_DIR}/test_items_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/command_format_test.cpp
)
if(NOT VARNOK_WINDOWS)
  # The runner drives the simulated module.
  target_sources(runner_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/script_runner_test.cpp)
  target_link_libraries(runner_tests PRIVATE varnok_sim)
endif()
