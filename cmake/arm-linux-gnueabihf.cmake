# Cross-compiles vektor and its tests for 32-bit ARM Linux with the hard-
# float ABI (Debian armhf) with Debian's g++-arm-linux-gnueabihf; the tests
# run under qemu-arm-static (package qemu-user-static):
#
#   cmake --preset armhf && cmake --build build-armhf -j2 && ctest --preset armhf -j2

set(VEKTOR_CROSS_TRIPLE arm-linux-gnueabihf)
set(VEKTOR_CROSS_PROCESSOR arm)
set(VEKTOR_CROSS_QEMU_NAME arm)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
