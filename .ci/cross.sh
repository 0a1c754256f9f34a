#!/usr/bin/env bash
# Cross builds, run by .ci/run after the native tests: vektor and its unit
# and end-to-end tests built for 64-bit ARM (aarch64) and for IBM Z (s390x,
# big-endian) with Debian's cross compilers, and the tests run under qemu's
# user-mode emulator (the toolchain files cmake/<triple>.cmake name it).
#
# Installs what a fresh Debian machine lacks (needs root, as CI is):
#   g++-aarch64-linux-gnu, g++-s390x-linux-gnu   the cross compilers
#   qemu-user-static                             qemu-aarch64-static and
#                                                qemu-s390x-static
#   libgtest-dev                                 GoogleTest's sources, which
#                                                each cross build compiles
#
# Fails, saying why, when the emulator cannot run a program built for the
# target: the tests are never skipped.
#
#   CROSS_WORK     where the build trees go (default: build-<arch> here)
#   CROSS_ARCHES   the machines (default: "aarch64 s390x")
#   JOBS           parallel build and test jobs (default 2)
set -euo pipefail
cd "$(dirname "$0")/.."
export DEBIAN_FRONTEND=noninteractive

. .ci/apt.sh
install_missing cross g++-aarch64-linux-gnu g++-s390x-linux-gnu qemu-user-static libgtest-dev

work=${CROSS_WORK:-$PWD}
arches=${CROSS_ARCHES:-aarch64 s390x}
jobs=${JOBS:-2}
started=$SECONDS

ci_name=cross
fail() {
    printf '\n== cross: FAILED: %s\n' "$*" >&2
    exit 1
}

# A static program of the target, run by the emulator, must print what it
# is asked to: otherwise nothing of that build could run here.
check_emulator() {
    local arch=$1 triple=$2 qemu=$3 probe
    probe=$(mktemp -d /tmp/vektor-cross-probe.XXXXXX)
    printf '#include <cstdio>\nint main() { std::puts("runs"); return 0; }\n' >"$probe/probe.cpp"
    if ! "$triple-g++" -static -o "$probe/probe" "$probe/probe.cpp" 2>"$probe/log"; then
        cat "$probe/log" >&2
        rm -rf "$probe"
        fail "$triple-g++ cannot build a static program for $arch"
    fi
    local out status=0
    out=$("$qemu" "$probe/probe" 2>&1) || status=$?
    rm -rf "$probe"
    if [[ $status -ne 0 || $out != runs ]]; then
        fail "$qemu cannot run a static $arch program on this $(uname -m) machine (exit status $status, output: ${out:-nothing})"
    fi
    echo "cross: $qemu runs $arch programs"
}

# Configures, builds and tests one machine's build; a failed step is
# recorded, and the other machine is still built and tested.
failures=()
cross_build() {
    local arch=$1 triple=$1-linux-gnu qemu
    local toolchain=cmake/$triple.cmake build=$work/build-$1
    [[ -f $toolchain ]] || fail "no toolchain file $toolchain"
    qemu=$(command -v "qemu-$arch-static") || fail "qemu-$arch-static not found after installing qemu-user-static"
    check_emulator "$arch" "$triple" "$qemu"

    say "$arch: configure $build"
    if ! cmake --preset "$arch" -B "$build" -DVEKTOR_WERROR=ON; then
        failures+=("$arch: configuration"); return
    fi
    say "$arch: build"
    if ! cmake --build "$build" -j"$jobs"; then
        failures+=("$arch: build"); return
    fi
    say "$arch: tests under $qemu"
    if ! ctest --preset "$arch" --test-dir "$build" -j"$jobs" --no-tests=error; then
        failures+=("$arch: tests")
    fi
    say "$arch: done"
}

for arch in $arches; do
    cross_build "$arch"
done
if [[ ${#failures[@]} -gt 0 ]]; then
    fail "$(printf '%s; ' "${failures[@]}")"
fi
say "all passed ($arches)"
