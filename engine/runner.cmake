# The test item table and the script runner.
target_sources(varnok_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/test_scripts.cpp
  ${CMAKE_CURRENT_LIST_DIR}/script_runner.cpp
  ${CMAKE_CURRENT_LIST_DIR}/module_clock.cpp
  ${CMAKE_CURRENT_LIST_DIR}/command_format.cpp
)
