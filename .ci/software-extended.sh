#!/usr/bin/env bash
# The whole test suite once more on x86 with the software extended type in
# place of the x87 unit (preset "software"): the end-to-end transcripts must
# come out byte for byte the same.  The Windows build and the package are the
# same whichever type the native build uses, so they run in the ordinary test
# run only.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset software -DVEKTOR_WERROR=ON
cmake --build --preset software -j "$(nproc)"
ctest --preset software -j "$(nproc)"
