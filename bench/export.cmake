# Export Category List and Merge Clips in the real main window, beside their floors; needs a display
# (scripts/xsession).
add_executable(export_bench ${CMAKE_CURRENT_LIST_DIR}/export_bench.cpp)
target_link_libraries(export_bench PRIVATE snipvault_options snipvault_ui snipvault_platform_fake
    snipvault_test_ping benchmark::benchmark Qt6::Widgets)
