# bench/rtf_bench: read and write throughput and peak memory of the RTF reader and writer.
add_executable(rtf_bench ${CMAKE_CURRENT_LIST_DIR}/rtf_bench.cpp)
target_link_libraries(rtf_bench PRIVATE snipvault_options snipvault_richtext Qt6::Gui)
