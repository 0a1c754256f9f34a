# Cross-compiles vektor and its tests for 32-bit ARM Linux with the soft-
# float ABI (Debian armel) with Debian's g++-arm-linux-gnueabi; the tests
# run under qemu-arm-static (package qemu-user-static):
#
#   cmake --preset armel && cmake --build build-armel -j2 && ctest --preset armel -j2

set(VEKTOR_CROSS_TRIPLE arm-linux-gnueabi)
set(VEKTOR_CROSS_PROCESSOR arm)
set(VEKTOR_CROSS_QEMU_NAME arm)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
