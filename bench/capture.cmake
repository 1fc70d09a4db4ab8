# Capture latency and a burst of copies through the real program; needs a display (scripts/xsession).
add_executable(capture_bench ${CMAKE_CURRENT_LIST_DIR}/capture_bench.cpp)
target_include_directories(capture_bench PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
pkg_check_modules(BENCH_XCB REQUIRED IMPORTED_TARGET xcb)
target_link_libraries(capture_bench PRIVATE snipvault_options snipvault_engine snipvault_test_ping Qt6::Gui
    PkgConfig::BENCH_XCB)
target_compile_definitions(capture_bench PRIVATE SNIPVAULT_BINARY_DIR="${PROJECT_BINARY_DIR}"
    CLIPBOARD_OWNER="$<TARGET_FILE:test_clipboard_owner>" MULTITYPE_OWNER="$<TARGET_FILE:multitype_owner>")
add_dependencies(capture_bench snipvault test_clipboard_owner multitype_owner)
