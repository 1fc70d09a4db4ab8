# The clip editor: a keystroke in a 1 MB clip with live spelling, the interactive spell check.
add_executable(editor_bench ${CMAKE_CURRENT_LIST_DIR}/editor_bench.cpp)
target_link_libraries(editor_bench PRIVATE snipvault_options snipvault_components benchmark::benchmark
    PkgConfig::HUNSPELL)
