# Cross-compiles vektor and its tests for 32-bit x86 Linux (Debian i386; its
# long double is the x87 format) with Debian's g++-i686-linux-gnu; the tests
# run under qemu-i386-static (package qemu-user-static):
#
#   cmake --preset i386 && cmake --build build-i386 -j2 && ctest --preset i386 -j2

set(VEKTOR_CROSS_TRIPLE i686-linux-gnu)
set(VEKTOR_CROSS_PROCESSOR i686)
set(VEKTOR_CROSS_QEMU_NAME i386)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
