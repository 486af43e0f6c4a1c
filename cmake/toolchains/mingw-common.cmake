# Shared settings of the mingw-w64 toolchains: set MINGW_TRIPLET first, e.g. x86_64-w64-mingw32.
set(CMAKE_SYSTEM_NAME Windows)

# The -posix compilers: their C++ library has std::thread and std::mutex (GoogleTest needs
# them); the others use bare Win32 threads, without those.
set(CMAKE_C_COMPILER ${MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${MINGW_TRIPLET}-windres)

# Libraries and headers come from the target's sysroot; build tools from the build machine.
set(CMAKE_FIND_ROOT_PATH /usr/${MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The C and C++ runtimes are linked in, so the .exe runs alone, without the compiler's DLLs.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# GCC 12 at -O2 reports -Wmaybe-uninitialized, -Wnull-dereference and -Wrestrict inside
# libstdc++'s own code (std::basic_string's move and operator+, istreambuf_iterator), known
# false positives of that release: shown, but not errors in these optimised builds.
set(CMAKE_CXX_FLAGS_INIT
    "-Wno-error=maybe-uninitialized -Wno-error=null-dereference -Wno-error=restrict")
