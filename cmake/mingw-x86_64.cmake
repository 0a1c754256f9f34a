# Cross-compiles vektor for 64-bit Windows with Debian's MinGW-w64 x86-64
# toolchain (package g++-mingw-w64-x86-64), whose long double is the x87
# 80-bit format, as on 32-bit Windows:
#
#   cmake --preset mingw-x86_64 && cmake --build --preset mingw-x86_64
#
# (the preset is CMakePresets.json's; it builds into build-mingw-x86_64).

set(VEKTOR_MINGW_TRIPLE x86_64-w64-mingw32)
set(VEKTOR_MINGW_PROCESSOR AMD64)
set(VEKTOR_MINGW_PACKAGE g++-mingw-w64-x86-64)
include(${CMAKE_CURRENT_LIST_DIR}/mingw.cmake)
