#!/usr/bin/env bash
# Installs what the benchmarks under bench/ need and a fresh Debian machine
# may lack (the tests do not need any of it; CI runs only the instruction
# count, .ci/bench-guard.sh, which installs what it needs itself):
#   libbenchmark-dev  Google Benchmark, for bench/console_bench.cpp
#   valgrind          callgrind: user-space instruction counts
#   hyperfine         wall time over repeated runs
#   time              GNU time: peak resident set size
#   strace            the system calls of a run (bench/README.md)
#   gcc libc6-dev     the static floor program (libc.a is in libc6-dev)
#   binutils file     nm and file: what the release binary carries
# Only missing packages are installed.  Needs root.
set -euo pipefail

packages=(libbenchmark-dev valgrind hyperfine time strace gcc libc6-dev binutils file)
. "$(dirname "$0")/apt.sh"
install_missing bench-deps "${packages[@]}"
