# tivok_add_qtest(<name> SOURCES ... [LIBRARIES ...] [LABELS ...] [TIMEOUT s])
#
# One QtTest executable registered with CTest. Every test runs on Qt's
# offscreen platform with a home of its own below the build tree, so its
# configuration, data and runtime folders (the INI file, the log, the
# single-instance socket) never touch the developer's or another test's.
function(tivok_add_qtest name)
    cmake_parse_arguments(T "" "TIMEOUT" "SOURCES;LIBRARIES;LABELS" ${ARGN})
    add_executable(${name} ${T_SOURCES})
    target_link_libraries(${name} PRIVATE Qt6::Test ${T_LIBRARIES})
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests)
    target_compile_definitions(${name} PRIVATE
        TIVOK_PROGRAM_DIR="${TIVOK_PROGRAM_DIR}"
        TIVOK_TEST_DATA_DIR="${PROJECT_SOURCE_DIR}/tests/data"
        TIVOK_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
    add_test(NAME ${name} COMMAND ${name})
    tivok_isolate_test(${name})
    if(NOT T_TIMEOUT)
        set(T_TIMEOUT 300)
    endif()
    set_tests_properties(${name} PROPERTIES TIMEOUT ${T_TIMEOUT})
    if(T_LABELS)
        set_tests_properties(${name} PROPERTIES LABELS "${T_LABELS}")
    endif()
endfunction()

# Gives an already added test its own home and the offscreen platform.
function(tivok_isolate_test name)
    set(home ${CMAKE_BINARY_DIR}/testhome/${name})
    file(MAKE_DIRECTORY ${home}/.config ${home}/.local/share ${home}/run ${home}/tmp)
    file(CHMOD ${home}/run DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
    set_property(TEST ${name} APPEND PROPERTY ENVIRONMENT
        "QT_QPA_PLATFORM=offscreen"
        "HOME=${home}"
        "XDG_CONFIG_HOME=${home}/.config"
        "XDG_DATA_HOME=${home}/.local/share"
        "XDG_RUNTIME_DIR=${home}/run"
        "TMPDIR=${home}/tmp"
        "TIVOK_PROGRAM_DIR=${TIVOK_PROGRAM_DIR}"
        # No session bus: the rings of the tests never reach the developer's
        # desktop; a test that wants notices starts a bus of its own.
        "DBUS_SESSION_BUS_ADDRESS=unix:path=${home}/run/no-session-bus")
endfunction()
