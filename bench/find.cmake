# Search Clips in the real main window: a text search over 10,000 clips of about 2 KB and a Name search
# over 100,000 clips, beside their floors; needs a display (scripts/xsession).
add_executable(find_bench ${CMAKE_CURRENT_LIST_DIR}/find_bench.cpp)
target_link_libraries(find_bench PRIVATE snipvault_options snipvault_ui snipvault_platform_fake
    benchmark::benchmark Qt6::Widgets)
