# Cross-compiles vektor and its tests for 64-bit little-endian POWER Linux
# (Debian ppc64el; its long double is a pair of doubles) with Debian's
# g++-powerpc64le-linux-gnu; the tests run under qemu-ppc64le-static
# (package qemu-user-static):
#
#   cmake --preset ppc64el && cmake --build build-ppc64el -j2 && ctest --preset ppc64el -j2

set(VEKTOR_CROSS_TRIPLE powerpc64le-linux-gnu)
set(VEKTOR_CROSS_PROCESSOR ppc64le)
set(VEKTOR_CROSS_QEMU_NAME ppc64le)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
