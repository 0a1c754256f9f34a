#!/usr/bin/env bash
# The whole test suite once more on x86 with the software extended type in
# place of the x87 unit (VEKTOR_EXTENDED=software): the end-to-end
# transcripts must come out byte for byte the same.  The Windows build and
# the package are the same whichever type the native build uses, so they run
# in the ordinary test run only.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${SOFTWARE_BUILD_DIR:-build-software}
cmake -S . -B "$dir" -DVEKTOR_EXTENDED=software -DVEKTOR_WERROR=ON
cmake --build "$dir" -j2
ctest --test-dir "$dir" -j2 --output-on-failure -LE 'windows|package'
