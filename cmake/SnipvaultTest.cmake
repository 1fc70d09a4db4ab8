# snipvault_add_test(NAME name LABEL unit|widgets|x11 [GUI_MAIN] SOURCES ... LIBS ...)
# GUI_MAIN: the test runs inside a QApplication made by tests/GuiTestMain.cpp.
# One test executable per area; x11 tests need the display that scripts/test starts.
function(snipvault_add_test)
    cmake_parse_arguments(T "GUI_MAIN" "NAME;LABEL" "SOURCES;LIBS" ${ARGN})
    if(T_GUI_MAIN)
        add_executable(${T_NAME} ${T_SOURCES} ${PROJECT_SOURCE_DIR}/tests/support/GuiTestMain.cpp)
        target_link_libraries(${T_NAME} PRIVATE Qt6::Widgets GTest::gtest)
    else()
        add_executable(${T_NAME} ${T_SOURCES})
        target_link_libraries(${T_NAME} PRIVATE GTest::gtest_main)
    endif()
    target_link_libraries(${T_NAME} PRIVATE snipvault_options ${T_LIBS} GTest::gmock Qt6::Test)
    target_compile_definitions(${T_NAME} PRIVATE
        SNIPVAULT_TEST_DATA="${PROJECT_SOURCE_DIR}/tests/data"
        SNIPVAULT_BINARY_DIR="${PROJECT_BINARY_DIR}")
    add_test(NAME ${T_NAME} COMMAND ${T_NAME})
    set(env "QT_QPA_PLATFORM=offscreen")
    if(T_LABEL STREQUAL "x11")
        set(env "QT_QPA_PLATFORM=xcb")
    endif()
    set_tests_properties(${T_NAME} PROPERTIES LABELS ${T_LABEL} ENVIRONMENT "${env}" TIMEOUT 600)
    if(T_LABEL STREQUAL "x11")
        # One display, one clipboard: x11 tests take turns.
        set_tests_properties(${T_NAME} PROPERTIES RESOURCE_LOCK x11_display)
    endif()
endfunction()
