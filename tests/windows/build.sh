#!/usr/bin/env bash
# Cross-builds vektor.exe from the same source tree into its own build folder
# with the preset of one Windows build (mingw-i686, mingw-x86_64), and beside
# it the test program of the platform layer, platform_test.exe, and with the
# same compiler the test helper pipe_feeder.exe.
#   build.sh CMAKE SOURCE_DIR BUILD_DIR PRESET BUILD_TYPE WERROR COVERAGE MINGW_CXX [LAUNCHER]
# LAUNCHER is the native build's compiler launcher (ccache), used here too.
# The build folder stays from one test run to the next: a run builds what
# changed since the last.
# With COVERAGE ON, vektor.exe and platform_test.exe are built as the
# coverage build is: with GCC's coverage counts, unoptimised, into the counts
# of the same objects.
source "$(dirname "$0")/common.sh"

cmake=$1 source=$2 build=$3 preset=$4 type=$5 werror=$6 coverage=$7 cxx=$8 launcher=${9-}
"$cmake" -S "$source" --preset "$preset" -B "$build" \
    -DCMAKE_BUILD_TYPE="$type" -DVEKTOR_WERROR="$werror" -DVEKTOR_COVERAGE="$coverage" \
    -DCMAKE_CXX_COMPILER_LAUNCHER="$launcher" \
    || fail "configuring the Windows build ($preset)"
"$cmake" --build "$build" --target vektor platform_test -j2 || fail "building vektor.exe and platform_test.exe"
[[ -f $build/vektor.exe ]] || fail "no $build/vektor.exe after the build"
"$cxx" -std=c++20 -O2 -Wall -Wextra -Werror -static -o "$build/pipe_feeder.exe" \
    "$source/tests/windows/pipe_feeder.cpp" || fail "building pipe_feeder.exe"
echo "built $build/vektor.exe, $build/platform_test.exe and $build/pipe_feeder.exe"
