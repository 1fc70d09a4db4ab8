# The paste picker with 100,000 clips: hotkey to the picker shown, Enter to the paste keys sent,
# beside their floors; a clip typed by its hotkey in the real program, beside xdotool typing it;
# needs a display (scripts/xsession).
add_executable(hotkeys_bench ${CMAKE_CURRENT_LIST_DIR}/hotkeys_bench.cpp)
target_link_libraries(hotkeys_bench PRIVATE snipvault_options snipvault_ui snipvault_test_support
    snipvault_x11_test_support benchmark::benchmark Qt6::Widgets Qt6::Test)
target_compile_definitions(hotkeys_bench PRIVATE SNIPVAULT_BINARY_DIR="${PROJECT_BINARY_DIR}")
add_dependencies(hotkeys_bench snipvault test_keylog_program)
