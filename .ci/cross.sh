#!/usr/bin/env bash
# Cross builds, run by .ci/run after the native tests: vektor and every test
# built for each Linux machine of tools/machines.txt that runs under qemu,
# with Debian's cross compilers, the tests run under the table's emulator
# and each built vektor read by .ci/hardening.sh.  Installs what a fresh
# Debian machine lacks (needs_cross in tools/lib.sh; needs root, as CI is).
#
# Every emulator must first run a static program of its machine, or the step
# fails, saying why: the tests are never skipped.  Then the machines are
# built two at a time (one compiler each, so the two cores are busy), each
# in a tree of its own, and their logs shown whole, with a table of each
# machine's steps at the end.
#
#   CROSS_WORK       where the build trees go (default: build-<preset> here)
#   CROSS_ARCHES     the machines, by preset (default: all of the table's,
#                    in its order, the slowest first)
#   CROSS_PARALLEL   machines at a time (default 2)
#   JOBS             build and test jobs of one machine (default 1 for the
#                    build, 2 for the tests, whose time is mostly the
#                    emulator's start-up and the programs' waits)
#
#   .ci/cross.sh --one PRESET   one machine, as the step runs each
set -euo pipefail
cd "$(dirname "$0")/.."
export DEBIAN_FRONTEND=noninteractive
script_name=cross
. tools/lib.sh
work=${CROSS_WORK:-$PWD}

# Configures, builds and tests one machine; the last line says which step
# failed or that all passed, the line before it the seconds of each step.
if [[ ${1:-} == --one ]]; then
    arch=$2 build=$work/build-$2 times="" mark=$SECONDS
    step() {
        echo "== cross: $arch: $1"
        "${@:3}" || { echo "RESULT $arch: $2"; exit 1; }
        times+=$(printf '%10d' $((SECONDS - mark))) mark=$SECONDS
    }
    step configure "configuration failed" cmake --preset "$arch" -B "$build" -DVEKTOR_WERROR=ON
    step build "build failed" cmake --build "$build" -j"${JOBS:-1}"
    step "tests under $(machine_field runner preset="$arch")" "tests failed" \
        ctest --test-dir "$build" -j"${JOBS:-2}" -LE 'windows|package' --output-on-failure --no-tests=error
    step "hardening of the built vektor" "hardening missing" bash .ci/hardening.sh --preset "$arch" "$build/vektor"
    echo "TIMES $(printf '%-10s' "$arch")$times"
    echo "RESULT $arch: passed"
    exit 0
fi

all_arches=$(cross_presets | tr '\n' ' ')
arches=${CROSS_ARCHES:-$all_arches}
for arch in $arches; do
    [[ " $all_arches " == *" $arch "* ]] || fail "unknown machine $arch (known: $all_arches)"
done
mapfile -t packages < <(needs_cross)
install_missing cross "${packages[@]}"

# Every emulator first: a static program of the machine, run by it, must
# print what it is asked to, or nothing of that build could run here.
probe=$(mktemp -d /tmp/vektor-cross-probe.XXXXXX)
printf '#include <cstdio>\nint main() { std::puts("runs"); return 0; }\n' >"$probe/probe.cpp"
for arch in $arches; do
    read -r triple runner < <(machine_field triple,runner preset="$arch")
    qemu=$(command -v "$runner") || fail "$runner not found after installing qemu-user-static"
    "$triple-g++" -static -o "$probe/$arch" "$probe/probe.cpp" || fail "$triple-g++ cannot build a static program for $arch"
    out=$("$qemu" "$probe/$arch" 2>&1) || true
    [[ $out == runs ]] || fail "$qemu cannot run a static $arch program on this $(uname -m) machine (output: ${out:-nothing})"
    echo "cross: $qemu runs $arch programs"
done
rm -rf "$probe"

logs=$(mktemp -d /tmp/vektor-cross-logs.XXXXXX)
say "building and testing $arches, ${CROSS_PARALLEL:-2} at a time"
printf '%s\n' $arches | xargs -P "${CROSS_PARALLEL:-2}" -I{} sh -c 'bash .ci/cross.sh --one {} >"$0/{}.log" 2>&1' "$logs" || true
for arch in $arches; do
    say "$arch: log"
    cat "$logs/$arch.log"
    result=$(grep '^RESULT ' "$logs/$arch.log" | tail -n 1)
    [[ $result == "RESULT $arch: passed" ]] || problem "${result:-$arch: ended without a result}"
done
say "each machine's steps, in seconds"
echo "machine    configure     build     tests hardening"
grep -h '^TIMES ' "$logs"/*.log | sed 's/^TIMES //'
rm -rf "$logs"
problems_end
say "all passed ($arches)"
