# bench/print_bench: Print Preview of 1 MB rich-text clips (one of them rtf_bench's formatted
# document) in the real main window, its pagination and Qt's own layout of the same document as the
# floor; and Print of a 20 MB clip with the longest wait for a ping's answer meanwhile.
add_executable(print_bench ${CMAKE_CURRENT_LIST_DIR}/print_bench.cpp)
target_link_libraries(print_bench PRIVATE snipvault_options snipvault_ui snipvault_platform_fake
    snipvault_print_test_support snipvault_test_ping benchmark::benchmark Qt6::Widgets)
target_compile_definitions(print_bench PRIVATE RTF_BENCH="$<TARGET_FILE:rtf_bench>")
add_dependencies(print_bench rtf_bench)
