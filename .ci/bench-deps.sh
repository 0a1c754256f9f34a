#!/usr/bin/env bash
# Installs what the benchmarks under bench/ need and a fresh Debian machine
# may lack (the tests do not need any of it; CI runs only the instruction
# count, .ci/bench-guard.sh): needs_bench in tools/lib.sh, which says what
# each package is for.  Only missing packages are installed.  Needs root.
set -euo pipefail
script_name=bench-deps
. "$(dirname "$0")/../tools/lib.sh"
install_missing "$script_name" "${needs_bench[@]}"
