# The clip browser in the real main window: listing a category of 100,000 clips and showing a 1 MB
# rich-text clip, beside their floors; needs a display (scripts/xsession).
add_executable(cliplist_bench ${CMAKE_CURRENT_LIST_DIR}/cliplist_bench.cpp)
target_link_libraries(cliplist_bench PRIVATE snipvault_options snipvault_ui snipvault_platform_fake
    benchmark::benchmark Qt6::Widgets)
