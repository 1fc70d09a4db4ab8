# The metafile layer and the player under it. The player's buffer is guarded by the target itself
# (see MetafileFuzz.cpp); a short run over the fixtures joins the tests of the fuzz build.
add_executable(metafile_fuzz ${CMAKE_CURRENT_LIST_DIR}/MetafileFuzz.cpp)
target_link_libraries(metafile_fuzz PRIVATE snipvault_options snipvault_richtext Qt6::Gui)
target_include_directories(metafile_fuzz PRIVATE ${EMF2SVG_INCLUDE_DIR})
target_link_options(metafile_fuzz PRIVATE -fsanitize=fuzzer -Wl,--wrap=emf2svg)
target_compile_options(metafile_fuzz PRIVATE -fsanitize=fuzzer)
file(MAKE_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/metafile-corpus)
add_test(NAME metafile_fuzz_short
    COMMAND metafile_fuzz -max_total_time=30 -rss_limit_mb=2048 -timeout=10
            ${CMAKE_CURRENT_BINARY_DIR}/metafile-corpus ${PROJECT_SOURCE_DIR}/tests/data/emf)
set_tests_properties(metafile_fuzz_short PROPERTIES LABELS unit ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 120)
