# Shared by the Linux cross toolchain files (cmake/<triple>.cmake, one for
# each machine), which set VEKTOR_CROSS_TRIPLE and VEKTOR_CROSS_PROCESSOR,
# and VEKTOR_CROSS_QEMU_NAME where qemu names the machine otherwise (i386
# for i686, arm for both 32-bit ARM ABIs), before including it.
#
# Debian's cross compiler g++-<triple> builds for the target; its C library
# lives under /usr/<triple>.  Every executable is linked statically (vektor
# as a static PIE where the toolchain can make one, the tests with -static,
# see tests/CMakeLists.txt), so it runs under qemu's user-mode emulator
# (package qemu-user-static) without the target's shared libraries.  The emulator runs the tests: ctest starts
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


# qemu-<processor>-static from qemu-user-static, or a qemu-<processor> of
# another packaging.  -L names the target's root for anything dynamic.
# Without it the build configures, but its tests cannot run (the tests'
# configuration says so).
if(NOT VEKTOR_CROSS_QEMU_NAME)
  set(VEKTOR_CROSS_QEMU_NAME ${VEKTOR_CROSS_PROCESSOR})
endif()
find_program(VEKTOR_CROSS_QEMU NAMES qemu-${VEKTOR_CROSS_QEMU_NAME}-static qemu-${VEKTOR_CROSS_QEMU_NAME}
  DOC "qemu user-mode emulator for ${VEKTOR_CROSS_QEMU_NAME}")
if(VEKTOR_CROSS_QEMU)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${VEKTOR_CROSS_QEMU} -L /usr/${VEKTOR_CROSS_TRIPLE})
endif()
