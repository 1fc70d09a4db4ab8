# The paste picker with 100,000 clips: hotkey to the picker shown, Enter to the paste keys sent,
# beside their floors; needs a display (scripts/xsession).
add_executable(hotkeys_bench ${CMAKE_CURRENT_LIST_DIR}/hotkeys_bench.cpp)
target_link_libraries(hotkeys_bench PRIVATE snipvault_options snipvault_ui snipvault_test_support
    benchmark::benchmark Qt6::Widgets Qt6::Test)
