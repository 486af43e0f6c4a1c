# Cross-compiling for 64-bit Windows with mingw-w64 (x86_64-w64-mingw32).
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(MINGW_TRIPLET x86_64-w64-mingw32)
# ASLR over the whole 64-bit address space (high entropy).
set(MINGW_LINKER_FLAGS -Wl,--high-entropy-va)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
