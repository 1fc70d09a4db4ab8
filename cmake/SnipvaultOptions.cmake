# Compile settings shared by every target of the project.
add_library(snipvault_options INTERFACE)
target_compile_features(snipvault_options INTERFACE cxx_std_20)
target_compile_options(snipvault_options INTERFACE -Wall -Wextra -Wpedantic -Wno-missing-field-initializers)
target_compile_definitions(snipvault_options INTERFACE
    QT_NO_CONTEXTLESS_CONNECT
    QT_NO_KEYWORDS
    SNIPVAULT_VERSION="4.0.06")
option(SNIPVAULT_WARNINGS_AS_ERRORS "Treat compiler warnings as errors" ON)
if(SNIPVAULT_WARNINGS_AS_ERRORS)
    target_compile_options(snipvault_options INTERFACE -Werror)
endif()
