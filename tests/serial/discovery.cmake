varnok_add_test_program(discovery_tests
  ${CMAKE_CURRENT_LIST_DIR}/discovery_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/discovery_fake_system.cpp)
