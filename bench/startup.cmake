# Time from starting the program to its main window on screen; needs a display (scripts/xsession).
add_executable(startup_bench ${CMAKE_CURRENT_LIST_DIR}/startup_bench.cpp)
target_link_libraries(startup_bench PRIVATE snipvault_options snipvault_engine benchmark::benchmark
    PkgConfig::X11LIBS Qt6::Core)
target_compile_definitions(startup_bench PRIVATE SNIPVAULT_PROGRAM="$<TARGET_FILE:snipvault>")
add_dependencies(startup_bench snipvault)
