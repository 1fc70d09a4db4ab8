# The event loop and memory of the real program while impolite programs own the clipboard; needs a
# display (scripts/xsession).
add_executable(hostile_bench ${CMAKE_CURRENT_LIST_DIR}/hostile_bench.cpp)
target_link_libraries(hostile_bench PRIVATE snipvault_options snipvault_engine snipvault_test_ping snipvault_x11_test_support
    Qt6::Core)
target_compile_definitions(hostile_bench PRIVATE SNIPVAULT_BINARY_DIR="${PROJECT_BINARY_DIR}"
    CLIPBOARD_OWNER="$<TARGET_FILE:test_clipboard_owner>")
add_dependencies(hostile_bench snipvault test_clipboard_owner)
