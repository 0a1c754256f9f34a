# Shared by the Windows toolchain files (mingw-i686.cmake, mingw-x86_64.cmake),
# which set VEKTOR_MINGW_TRIPLE and VEKTOR_MINGW_PROCESSOR before including it.
#
# Debian's MinGW-w64 cross compiler g++-mingw-w64-<machine> builds for the
# target.  The executable is linked statically, so it needs no DLL beyond
# the ones every Windows system has (kernel32, msvcrt).  The linker marks it
# for address space layout randomisation and data execution prevention
# (DYNAMIC_BASE, NX_COMPAT, and on 64-bit HIGH_ENTROPY_VA), which the
# release check reads back.

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR ${VEKTOR_MINGW_PROCESSOR})

# Debian ships the compiler in two thread models; the program has one
# thread, so either does.  The win32 model needs no winpthread library.
find_program(VEKTOR_MINGW_CXX
  NAMES ${VEKTOR_MINGW_TRIPLE}-g++-win32 ${VEKTOR_MINGW_TRIPLE}-g++-posix ${VEKTOR_MINGW_TRIPLE}-g++
  DOC "MinGW-w64 ${VEKTOR_MINGW_PROCESSOR} C++ compiler")
if(NOT VEKTOR_MINGW_CXX)
  message(FATAL_ERROR "${VEKTOR_MINGW_TRIPLE}-g++ not found: install ${VEKTOR_MINGW_PACKAGE}")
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
