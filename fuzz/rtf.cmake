# The RTF reader, instrumented with its layer. A short run over the fixtures joins the tests of the
# fuzz build; new inputs go to the first folder, so the fixtures stay as they are. For long runs add
# -max_len=1048576 (-len_control=0 tries inputs of any length from the start; seed it with large documents).
add_executable(rtf_reader_fuzz ${CMAKE_CURRENT_LIST_DIR}/RtfReaderFuzz.cpp)
target_link_libraries(rtf_reader_fuzz PRIVATE snipvault_options snipvault_richtext Qt6::Gui)
target_link_options(rtf_reader_fuzz PRIVATE -fsanitize=fuzzer)
target_compile_options(rtf_reader_fuzz PRIVATE -fsanitize=fuzzer)
file(MAKE_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/corpus)
add_test(NAME rtf_reader_fuzz_short
    COMMAND rtf_reader_fuzz -max_total_time=30 -rss_limit_mb=2048 -timeout=10
            ${CMAKE_CURRENT_BINARY_DIR}/corpus ${PROJECT_SOURCE_DIR}/tests/data/rtf)
set_tests_properties(rtf_reader_fuzz_short PROPERTIES LABELS unit ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 120)
