# Cross-compiles vektor and its tests for 64-bit ARM Linux with Debian's
# g++-aarch64-linux-gnu; the tests run under qemu-aarch64-static (package
# qemu-user-static):
#
#   cmake -S . -B build-aarch64 -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake
#   cmake --build build-aarch64 -j2 && ctest --test-dir build-aarch64 -j2

set(VEKTOR_CROSS_TRIPLE aarch64-linux-gnu)
set(VEKTOR_CROSS_PROCESSOR aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
