# Builds with the compiler's run-time checkers, for CI and for hunting
# faults; none of them is for the shipped program.
#
#   -DTIVOK_SANITIZE=address  AddressSanitizer + UndefinedBehaviorSanitizer
#                             (any undefined behaviour ends the run)
#   -DTIVOK_SANITIZE=thread   ThreadSanitizer
#   -DTIVOK_FUZZ=ON           libFuzzer targets of the parsers (clang only),
#                             with AddressSanitizer + UBSan; see tests/fuzz
set(TIVOK_SANITIZE "" CACHE STRING "Build with sanitizers: address (ASan + UBSan) or thread")
set_property(CACHE TIVOK_SANITIZE PROPERTY STRINGS "" address thread)
option(TIVOK_FUZZ "Build the libFuzzer targets of tests/fuzz (clang)" OFF)

set(_tivok_sanitizers "")
if(TIVOK_SANITIZE STREQUAL "address")
    set(_tivok_sanitizers address,undefined)
elseif(TIVOK_SANITIZE STREQUAL "thread")
    set(_tivok_sanitizers thread)
elseif(NOT TIVOK_SANITIZE STREQUAL "")
    message(FATAL_ERROR "TIVOK_SANITIZE is address, thread or empty, not ${TIVOK_SANITIZE}")
endif()
if(TIVOK_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        message(FATAL_ERROR "TIVOK_FUZZ needs clang: -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang")
    endif()
    if(NOT TIVOK_SANITIZE STREQUAL "")
        message(FATAL_ERROR "TIVOK_FUZZ brings its own sanitizers; leave TIVOK_SANITIZE empty")
    endif()
    set(_tivok_sanitizers address,undefined)
    # Every library is instrumented for coverage; only the fuzz targets link
    # libFuzzer's main.
    add_compile_options(-fsanitize=fuzzer-no-link)
endif()
if(_tivok_sanitizers)
    add_compile_options(-fsanitize=${_tivok_sanitizers} -fno-omit-frame-pointer)
    add_link_options(-fsanitize=${_tivok_sanitizers})
    if(_tivok_sanitizers MATCHES undefined)
        add_compile_options(-fno-sanitize-recover=undefined)
    endif()
endif()
