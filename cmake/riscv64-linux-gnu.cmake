# Cross-compiles vektor and its tests for 64-bit RISC-V Linux (Debian
# riscv64; its long double is binary128) with Debian's g++-riscv64-linux-
# gnu; the tests run under qemu-riscv64-static (package qemu-user-static):
#
#   cmake --preset riscv64 && cmake --build build-riscv64 -j2 && ctest --preset riscv64 -j2

set(VEKTOR_CROSS_TRIPLE riscv64-linux-gnu)
set(VEKTOR_CROSS_PROCESSOR riscv64)
set(VEKTOR_CROSS_QEMU_NAME riscv64)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
