# Cross-compiles vektor and its tests for IBM Z Linux (s390x, big-endian)
# with Debian's g++-s390x-linux-gnu; the tests run under qemu-s390x-static
# (package qemu-user-static):
#
#   cmake -S . -B build-s390x -DCMAKE_TOOLCHAIN_FILE=cmake/s390x-linux-gnu.cmake
#   cmake --build build-s390x -j2 && ctest --test-dir build-s390x -j2

set(VEKTOR_CROSS_TRIPLE s390x-linux-gnu)
set(VEKTOR_CROSS_PROCESSOR s390x)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
