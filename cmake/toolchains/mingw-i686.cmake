# Cross-compiling for 32-bit Windows with mingw-w64 (i686-w64-mingw32).
set(CMAKE_SYSTEM_PROCESSOR x86)
set(MINGW_TRIPLET i686-w64-mingw32)
# The whole 4 GB on 64-bit Windows (3 GB with /3GB on 32-bit): the memo has no size limit.
set(MINGW_LINKER_FLAGS -Wl,--large-address-aware)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
