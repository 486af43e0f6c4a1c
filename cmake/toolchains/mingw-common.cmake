# Shared settings of the mingw-w64 toolchains: set MINGW_TRIPLET first, e.g. x86_64-w64-mingw32,
# and MINGW_LINKER_FLAGS for what only that processor's programs need.
set(CMAKE_SYSTEM_NAME Windows)

# The -win32 compilers: their C++ library threads through Win32 itself, with no threading
# runtime linked in (the -posix compilers' winpthreads imports GetTickCount64, which Windows XP
# and Server 2003 lack). Nothing here uses std::thread, which only the -posix ones have.
set(CMAKE_C_COMPILER ${MINGW_TRIPLET}-gcc-win32)
set(CMAKE_CXX_COMPILER ${MINGW_TRIPLET}-g++-win32)
# A build folder keeps the compilers it was first configured with, whatever this file says.
if(DEFINED CACHE{CMAKE_CXX_COMPILER} AND NOT "$CACHE{CMAKE_CXX_COMPILER}" MATCHES "-win32$")
    message(FATAL_ERROR "This build folder was configured with $CACHE{CMAKE_CXX_COMPILER}, "
                        "not ${CMAKE_CXX_COMPILER}: remove it, or configure with --fresh.")
endif()
set(CMAKE_RC_COMPILER ${MINGW_TRIPLET}-windres)

# Libraries and headers come from the target's sysroot; build tools from the build machine.
set(CMAKE_FIND_ROOT_PATH /usr/${MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The C and C++ runtimes are linked in, so the .exe runs alone, without the compiler's DLLs.
# Hardened: data is not executable (NX) and the program loads at a random address (ASLR, with
# the relocations that it needs). Today's binutils does both unasked; said here so it stays.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -Wl,--nxcompat -Wl,--dynamicbase ${MINGW_LINKER_FLAGS}")
