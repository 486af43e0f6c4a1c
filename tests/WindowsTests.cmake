# What the Windows build's own tests share (tests/components/win32, tests/program/win32,
# tests/packaging/windows).

# The tests run on the test machine's Windows, not on the oldest one that the program claims:
# they may call what Windows 7 has (GetTickCount64, RegCopyTreeW).
get_directory_property(definitions COMPILE_DEFINITIONS)
list(FILTER definitions EXCLUDE REGEX "^(_WIN32_WINNT|WINVER)=")
set_directory_properties(PROPERTIES
                         COMPILE_DEFINITIONS "${definitions};_WIN32_WINNT=0x0601;WINVER=0x0601")

# filedemo_add_desktop_tests(<target> <prefix> [DISCOVERY options...] [PROPERTIES ...])
# Registers the cases of a test program whose windows need a Wine desktop. The 64-bit build
# registers each case as a test of its own. In the 32-bit build, where every start of a program
# may be emulated (scripts/with-wine32.sh: seconds each), the program runs whole, as the one
# test <prefix><target>; its output still names each case. A desktop runs one program at a time
# (RESOURCE_LOCK) either way, so nothing runs less side by side.
function(filedemo_add_desktop_tests target prefix)
    cmake_parse_arguments(PARSE_ARGV 2 arg "" "" "DISCOVERY;PROPERTIES")
    if(CMAKE_SIZEOF_VOID_P EQUAL 4)
        add_test(NAME ${prefix}${target} COMMAND ${target})
        set_tests_properties(${prefix}${target} PROPERTIES ${arg_PROPERTIES})
    else()
        gtest_discover_tests(${target} TEST_PREFIX ${prefix} DISCOVERY_TIMEOUT 60
                             ${arg_DISCOVERY} PROPERTIES ${arg_PROPERTIES})
    endif()
endfunction()
