# Cross-compiles vektor and its tests for 32-bit little-endian MIPS Linux
# (Debian mipsel) with Debian's g++-mipsel-linux-gnu; the tests run under
# qemu-mipsel-static (package qemu-user-static):
#
#   cmake --preset mipsel && cmake --build build-mipsel -j2 && ctest --preset mipsel -j2

set(VEKTOR_CROSS_TRIPLE mipsel-linux-gnu)
set(VEKTOR_CROSS_PROCESSOR mips)
set(VEKTOR_CROSS_QEMU_NAME mipsel)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
