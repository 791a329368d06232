# The GUI benchmarks. The GUI library is defined after bench/ is read, so the targets are added
# once the top-level directory has been processed, and only when the GUI is built.
function(varnok_add_gui_bench)
  if(TARGET varnok_ui)
    # The log view's edit control, on either backend (under Wine for Win32).
    add_executable(edit_append_bench ${PROJECT_SOURCE_DIR}/bench/edit_append_bench.cpp)
    target_link_libraries(edit_append_bench PRIVATE varnok_ui)
  endif()
  if(TARGET varnok_ui AND TARGET varnok_sim)
    add_executable(gui_log_bench ${PROJECT_SOURCE_DIR}/bench/gui_log_bench.cpp
                                 ${PROJECT_SOURCE_DIR}/bench/plain_log_reference.cpp)
    target_link_libraries(gui_log_bench PRIVATE varnok_ui varnok_sim Qt6::Widgets)
  endif()
endfunction()
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL varnok_add_gui_bench)
