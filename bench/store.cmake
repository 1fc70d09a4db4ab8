# The clip store: tree cache, storing clips, purging.
add_executable(store_bench ${CMAKE_CURRENT_LIST_DIR}/store_bench.cpp)
target_link_libraries(store_bench PRIVATE snipvault_options snipvault_test_support benchmark::benchmark)
