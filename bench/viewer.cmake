# The clip viewer in the real main window: the longest time the window takes no event while a big
# clip is shown (with live spelling on and off), a copied spreadsheet among them; needs a display
# (scripts/xsession). The formatted documents are rtf_bench's.
add_executable(viewer_bench ${CMAKE_CURRENT_LIST_DIR}/viewer_bench.cpp)
target_link_libraries(viewer_bench PRIVATE snipvault_options snipvault_ui snipvault_platform_fake
    benchmark::benchmark Qt6::Widgets)
target_compile_definitions(viewer_bench PRIVATE RTF_BENCH="$<TARGET_FILE:rtf_bench>")
add_dependencies(viewer_bench rtf_bench)
