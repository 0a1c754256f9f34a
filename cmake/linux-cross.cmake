# Shared by the Linux cross toolchain files (aarch64-linux-gnu.cmake,
# s390x-linux-gnu.cmake), which set VEKTOR_CROSS_TRIPLE and
# VEKTOR_CROSS_PROCESSOR before including it.
#
# Debian's cross compiler g++-<triple> builds for the target; its C library
# lives under /usr/<triple>.  Every executable is linked statically, so it
# runs under qemu's user-mode emulator (package qemu-user-static) without
# the target's shared libraries.  The emulator runs the tests: ctest starts
# each test program through it, and the end-to-end tests start the built
# vektor through it as well.

set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR ${VEKTOR_CROSS_PROCESSOR})

find_program(VEKTOR_CROSS_CXX NAMES ${VEKTOR_CROSS_TRIPLE}-g++ DOC "${VEKTOR_CROSS_TRIPLE} C++ compiler")
if(NOT VEKTOR_CROSS_CXX)
  message(FATAL_ERROR "${VEKTOR_CROSS_TRIPLE}-g++ not found: install g++-${VEKTOR_CROSS_TRIPLE}")
endif()
set(CMAKE_CXX_COMPILER ${VEKTOR_CROSS_CXX})

set(CMAKE_FIND_ROOT_PATH /usr/${VEKTOR_CROSS_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# qemu-<processor>-static from qemu-user-static, or a qemu-<processor> of
# another packaging.  -L names the target's root for anything dynamic.
# Without it the build configures, but its tests cannot run (the tests'
# configuration says so).
find_program(VEKTOR_CROSS_QEMU NAMES qemu-${VEKTOR_CROSS_PROCESSOR}-static qemu-${VEKTOR_CROSS_PROCESSOR}
  DOC "qemu user-mode emulator for ${VEKTOR_CROSS_PROCESSOR}")
if(VEKTOR_CROSS_QEMU)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${VEKTOR_CROSS_QEMU} -L /usr/${VEKTOR_CROSS_TRIPLE})
endif()
