#!/usr/bin/env bash
# Cross builds, run by .ci/run after the native tests: vektor and its unit
# and end-to-end tests built for each Linux machine of tools/machines.txt
# that runs under qemu, with Debian's cross compilers, and the tests run
# under the qemu user-mode emulator that the table names.
#
# Installs what a fresh Debian machine lacks (needs_cross in tools/lib.sh:
# each machine's g++-<triple>, qemu-user-static, and libgtest-dev, whose
# sources each cross build compiles for its machine; needs root, as CI is).
#
# Every emulator must first run a static program of its machine, or the step
# fails, saying why: the tests are never skipped.  Then each machine is
# configured, built and tested in a build tree of its own, two machines at a
# time (one compiler each, so the two cores are busy), each with its log
# shown whole when it ends; and each built vektor is read by
# .ci/hardening.sh.
#
#   CROSS_WORK       where the build trees go (default: build-<preset> here)
#   CROSS_ARCHES     the machines, by preset (default: all of the table's,
#                    in its order)
#   CROSS_PARALLEL   machines at a time (default 2)
#   JOBS             build and test jobs of one machine (default 1 for the
#                    build, 2 for the tests, whose time is mostly the
#                    emulator's start-up and the programs' waits)
set -euo pipefail
cd "$(dirname "$0")/.."
export DEBIAN_FRONTEND=noninteractive
script_name=cross
. tools/lib.sh

all_arches=$(cross_presets | tr '\n' ' ')
arches=${CROSS_ARCHES:-$all_arches}
for arch in $arches; do
    [[ " $all_arches " == *" $arch "* ]] || fail "unknown machine $arch (known: $all_arches)"
done
mapfile -t packages < <(needs_cross)
install_missing cross "${packages[@]}"

work=${CROSS_WORK:-$PWD}
parallel=${CROSS_PARALLEL:-2}
build_jobs=${JOBS:-1}
test_jobs=${JOBS:-2}
started=$SECONDS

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

# Configures, builds and tests one machine, into its log; the last line of
# the log says which step failed, or that all passed, and the line before
# it the seconds of each step.
cross_build() {
    local arch=$1 build=$work/build-$1 mark=$SECONDS times=""
    step() {
        [[ -z ${2:-} ]] || times+=" $(printf '%6d' $((SECONDS - mark)))"
        printf '== cross: %s: %s\n' "$arch" "$1"
        mark=$SECONDS
    }
    step "configure $build"
    if ! cmake --preset "$arch" -B "$build" -DVEKTOR_WERROR=ON; then
        echo "RESULT $arch: configuration failed"; return 1
    fi
    step "build" configured
    if ! cmake --build "$build" -j"$build_jobs"; then
        echo "RESULT $arch: build failed"; return 1
    fi
    step "tests under $(machine_field runner preset="$arch")" built
    if ! (cd "$build" && ctest -j"$test_jobs" -LE "windows|package" --output-on-failure --no-tests=error); then
        echo "RESULT $arch: tests failed"; return 1
    fi
    step "hardening of the built vektor" tested
    if ! bash .ci/hardening.sh --preset "$arch" "$build/vektor"; then
        echo "RESULT $arch: hardening missing"; return 1
    fi
    step "done" read
    echo "TIMES $(printf '%-10s' "$arch")$times"
    echo "RESULT $arch: passed"
}

# Every emulator first: a machine that cannot run stops the step at once.
for arch in $arches; do
    read -r triple runner < <(machine_field triple,runner preset="$arch")
    qemu=$(command -v "$runner") || fail "$runner not found after installing qemu-user-static"
    check_emulator "$arch" "$triple" "$qemu"
done

logs=$(mktemp -d /tmp/vektor-cross-logs.XXXXXX)
# Shows the log of a machine that has ended, and records a failure.
collect() {
    local arch=$1
    say "$arch: log"
    cat "$logs/$arch.log"
    grep '^TIMES ' "$logs/$arch.log" | sed 's/^TIMES //' >>"$logs/times"
    local result
    result=$(grep '^RESULT ' "$logs/$arch.log" | tail -n 1)
    echo "${result:-RESULT $arch: ended without a result}"
    [[ $result == "RESULT $arch: passed"* ]] || problem "${result#RESULT }"
}
declare -A running=()
wait_one() {
    local pid arch
    wait -n "${!running[@]}" || true
    for pid in "${!running[@]}"; do
        if ! kill -0 "$pid" 2>/dev/null; then
            arch=${running[$pid]}
            unset "running[$pid]"
            collect "$arch"
        fi
    done
}
for arch in $arches; do
    while ((${#running[@]} >= parallel)); do wait_one; done
    say "$arch: started"
    cross_build "$arch" >"$logs/$arch.log" 2>&1 &
    running[$!]=$arch
done
while ((${#running[@]} > 0)); do wait_one; done
say "each machine's steps, in seconds"
echo "machine    configure  build  tests  hardening"
[[ ! -f $logs/times ]] || cat "$logs/times"
rm -rf "$logs"

problems_end
say "all passed ($arches)"
