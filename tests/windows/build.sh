#!/usr/bin/env bash
# Cross-builds vektor.exe, platform_test.exe and the test helper
# pipe_feeder.exe with one Windows build's preset, into a build folder that
# stays between runs (a run builds what changed), with the native build's
# compiler launcher, and with COVERAGE ON as the coverage build is.
#   build.sh CMAKE SOURCE_DIR BUILD_DIR PRESET BUILD_TYPE WERROR COVERAGE MINGW_CXX [LAUNCHER]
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
