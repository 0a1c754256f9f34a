# Cross-compiles vektor and its tests for PA-RISC Linux (Debian hppa; 32-bit
# big-endian, with a stack that grows upward, and its long double is a
# double) with Debian's g++-hppa-linux-gnu; the tests run under
# qemu-hppa-static (package qemu-user-static):
#
#   cmake --preset hppa && cmake --build build-hppa -j2 && ctest --preset hppa -j2

set(VEKTOR_CROSS_TRIPLE hppa-linux-gnu)
set(VEKTOR_CROSS_PROCESSOR hppa)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
