# bench/clipstore_bench: AddClip against the bare statements it commits, and the start-up purge.
add_executable(clipstore_bench ${CMAKE_CURRENT_LIST_DIR}/clipstore_bench.cpp)
target_link_libraries(clipstore_bench PRIVATE snipvault_options snipvault_test_support PkgConfig::SQLITE3
    benchmark::benchmark)
