# Cross-compiles vektor and its tests for 64-bit little-endian MIPS Linux
# (Debian mips64el; its long double is binary128) with Debian's
# g++-mips64el-linux-gnuabi64; the tests run under qemu-mips64el-static
# (package qemu-user-static):
#
#   cmake --preset mips64el && cmake --build build-mips64el -j2 && ctest --preset mips64el -j2

set(VEKTOR_CROSS_TRIPLE mips64el-linux-gnuabi64)
set(VEKTOR_CROSS_PROCESSOR mips64)
set(VEKTOR_CROSS_QEMU_NAME mips64el)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
