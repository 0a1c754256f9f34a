# Cross-compiles vektor and its tests for 32-bit big-endian PowerPC Linux
# (Debian powerpc; its long double is a pair of doubles) with Debian's
# g++-powerpc-linux-gnu; the tests run under qemu-ppc-static (package
# qemu-user-static):
#
#   cmake --preset powerpc && cmake --build build-powerpc -j2 && ctest --preset powerpc -j2

set(VEKTOR_CROSS_TRIPLE powerpc-linux-gnu)
set(VEKTOR_CROSS_PROCESSOR powerpc)
set(VEKTOR_CROSS_QEMU_NAME ppc)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
