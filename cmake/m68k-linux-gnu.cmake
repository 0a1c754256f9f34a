# Cross-compiles vektor and its tests for Motorola 68k Linux (Debian m68k;
# 32-bit big-endian, and its long double is the 68881's own 96-bit extended
# format, which the program never uses: the conversions take the software
# type) with Debian's g++-m68k-linux-gnu; the tests run under
# qemu-m68k-static (package qemu-user-static):
#
#   cmake --preset m68k && cmake --build build-m68k -j2 && ctest --preset m68k -j2

set(VEKTOR_CROSS_TRIPLE m68k-linux-gnu)
set(VEKTOR_CROSS_PROCESSOR m68k)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
