# The oldest Windows that each program runs on, stated once: Windows XP SP3 (NT 5.1) for the
# 32-bit program, Windows Server 2003 and XP x64 (NT 5.2), the first 64-bit Windows for x86-64,
# for the 64-bit one. The Windows headers declare nothing newer (_WIN32_WINNT, WINVER), the PE
# header names that version as the OS and subsystem version (the loader of an older Windows
# refuses the program), and the zip's read-me says it. A newer function is looked up at run
# time (GetProcAddress); the tests check that no import is newer than this version. The
# installers ask for the Windows Installer that those systems have: 3.1 (XP SP3; the 64-bit
# systems, from Server 2003 SP1 on, have it too), and refuse an older Windows.
include_guard(GLOBAL)

set(FILEDEMO_WINDOWS_INSTALLER_VERSION 301)

if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(FILEDEMO_WINDOWS_MAJOR 5)
    set(FILEDEMO_WINDOWS_MINOR 2)
    set(FILEDEMO_WINDOWS_SERVICE_PACK 0)
    set(FILEDEMO_WINDOWS_SUPPORTED
        "Windows XP Professional x64 Edition, Windows Server 2003 and every later 64-bit Windows")
else()
    set(FILEDEMO_WINDOWS_MAJOR 5)
    set(FILEDEMO_WINDOWS_MINOR 1)
    set(FILEDEMO_WINDOWS_SERVICE_PACK 3)
    set(FILEDEMO_WINDOWS_SUPPORTED "Windows XP SP3 and every later Windows")
endif()

math(EXPR winnt "(${FILEDEMO_WINDOWS_MAJOR} << 8) | ${FILEDEMO_WINDOWS_MINOR}"
     OUTPUT_FORMAT HEXADECIMAL)
add_compile_definitions(_WIN32_WINNT=${winnt} WINVER=${winnt})
foreach(kind os subsystem)
    add_link_options(-Wl,--major-${kind}-version,${FILEDEMO_WINDOWS_MAJOR}
                     -Wl,--minor-${kind}-version,${FILEDEMO_WINDOWS_MINOR})
endforeach()
