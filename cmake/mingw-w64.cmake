# Cross-builds for 64-bit Windows with Debian's mingw-w64 (posix threads); tests run under wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(ARTIDX_MINGW x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${ARTIDX_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ARTIDX_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${ARTIDX_MINGW}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${ARTIDX_MINGW})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# One .exe each, with no runtime DLLs to carry along, and none of the code no program calls.
set(CMAKE_C_FLAGS_INIT "-ffunction-sections -fdata-sections")
# A section a function: a unity build's objects then need more sections than plain COFF holds.
set(CMAKE_CXX_FLAGS_INIT "-ffunction-sections -fdata-sections -Wa,-mbig-obj")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -Wl,--gc-sections")
set(CMAKE_CROSSCOMPILING_EMULATOR /usr/lib/wine/wine64)
