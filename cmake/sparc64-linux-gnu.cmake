# Cross-compiles vektor and its tests for 64-bit big-endian SPARC Linux
# (Debian sparc64; a misaligned load or store faults there, and its long
# double is the 128-bit IEEE quadruple format) with Debian's
# g++-sparc64-linux-gnu; the tests run under qemu-sparc64-static (package
# qemu-user-static):
#
#   cmake --preset sparc64 && cmake --build build-sparc64 -j2 && ctest --preset sparc64 -j2

set(VEKTOR_CROSS_TRIPLE sparc64-linux-gnu)
set(VEKTOR_CROSS_PROCESSOR sparc64)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
