# Cross-compiles vektor for 32-bit Windows with Debian's MinGW-w64 i686
# toolchain (package g++-mingw-w64-i686):
#
#   cmake --preset mingw-i686 && cmake --build --preset mingw-i686
#
# (the preset is CMakePresets.json's; it builds into build-mingw-i686).

set(VEKTOR_MINGW_TRIPLE i686-w64-mingw32)
set(VEKTOR_MINGW_PROCESSOR x86)
set(VEKTOR_MINGW_PACKAGE g++-mingw-w64-i686)
include(${CMAKE_CURRENT_LIST_DIR}/mingw.cmake)
