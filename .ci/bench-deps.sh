#!/usr/bin/env bash
# Installs what the benchmarks under bench/ need and a fresh Debian machine
# may lack (the tests do not need any of it; CI does not run benchmarks):
#   libbenchmark-dev  Google Benchmark, for bench/console_bench.cpp
#   valgrind          callgrind: user-space instruction counts
#   hyperfine         wall time over repeated runs
#   time              GNU time: peak resident set size
#   strace            the system calls of a run (bench/README.md)
#   gcc libc6-dev     the static floor program (libc.a is in libc6-dev)
#   binutils file     nm and file: what the release binary carries
# Only missing packages are installed, and apt-get update runs only when
# something is missing.  Needs root.
set -euo pipefail

packages=(libbenchmark-dev valgrind hyperfine time strace gcc libc6-dev binutils file)
missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q '^install ok installed$'; then
        missing+=("$p")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    echo "bench-deps: all present (${packages[*]})"
    exit 0
fi

echo "bench-deps: installing ${missing[*]}"
apt=()
[ "$(id -u)" -eq 0 ] || apt=(sudo)
apt+=(env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=300)
"${apt[@]}" update -qq
"${apt[@]}" install -y -qq --no-install-recommends "${missing[@]}" </dev/null
