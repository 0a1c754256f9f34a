# Cross-compiles vektor for 32-bit Windows with Debian's MinGW-w64 i686
# toolchain (package g++-mingw-w64-i686):
#
#   cmake --preset mingw-i686 && cmake --build --preset mingw-i686
#
# (the preset is CMakePresets.json's; it builds into build-mingw-i686).
#
# The executable is linked statically, so it needs no DLL beyond the ones
# every Windows system has (kernel32, msvcrt).

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86)

set(VEKTOR_MINGW_TRIPLE i686-w64-mingw32)

# Debian ships the compiler in two thread models; the program has one
# thread, so either does.  The win32 model needs no winpthread library.
find_program(VEKTOR_MINGW_CXX
  NAMES ${VEKTOR_MINGW_TRIPLE}-g++-win32 ${VEKTOR_MINGW_TRIPLE}-g++-posix ${VEKTOR_MINGW_TRIPLE}-g++
  DOC "MinGW-w64 i686 C++ compiler")
if(NOT VEKTOR_MINGW_CXX)
  message(FATAL_ERROR "${VEKTOR_MINGW_TRIPLE}-g++ not found: install g++-mingw-w64-i686")
endif()
set(CMAKE_CXX_COMPILER ${VEKTOR_MINGW_CXX})
find_program(CMAKE_RC_COMPILER NAMES ${VEKTOR_MINGW_TRIPLE}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${VEKTOR_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# No libgcc, libstdc++ or winpthread DLL beside the executable.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
