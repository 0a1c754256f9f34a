#!/usr/bin/env bash
# Reliability checks, run by .ci/run after the ordinary build and tests:
#
#   1. the whole test suite built with AddressSanitizer and
#      UndefinedBehaviorSanitizer by clang, in a tree that also builds the
#      libFuzzer targets (preset fuzz).  Clang's UndefinedBehaviorSanitizer
#      checks all that GCC's does and more (float-to-integer conversions,
#      and it keeps signed overflow checks that GCC's optimiser folds
#      away), so the GCC build (preset sanitize-gcc) is left to be run by
#      hand: it would do the same work again;
#   2. each fuzz target on its regression reproducers (fuzz/regressions/),
#      then fuzzed for FUZZ_SECONDS (default 60), two targets at a time,
#      from a copy of its seed corpus (fuzz/corpus/) and its minimised
#      corpus (fuzz/minimised/), so that the checked-in corpora stay as
#      they are.
#
# Any sanitizer report, failed test or fuzzer finding fails the script, after
# all steps have run; findings are kept under $RELIABILITY_WORK/findings.
# Installs what a fresh Debian machine lacks (needs_reliability in
# tools/lib.sh; needs root, as CI is).
#
#   RELIABILITY_WORK   where the build tree and findings go (default: a new
#                      directory under /tmp)
#   FUZZ_SECONDS       fuzzing time per target (default 60)
#   JOBS               parallel build jobs (default: the number of CPUs)
#
# Not set -e: every step runs and every failure is named before the script
# fails.
set -uo pipefail
cd "$(dirname "$0")/.." || exit 1
export DEBIAN_FRONTEND=noninteractive
script_name=reliability
. tools/lib.sh
jobs=${JOBS:-$(nproc)}
work=${RELIABILITY_WORK:-$(mktemp -d /tmp/vektor-reliability.XXXXXX)}
build=$work/fuzz findings=$work/findings
mkdir -p "$findings"
install_missing reliability "${needs_reliability[@]}" || exit 1

# Leak checks on; every sanitizer report ends the process that made it (the
# build adds -fno-sanitize-recover=all).  The test preset sets the same for
# ctest; these are for the fuzz runs.
export ASAN_OPTIONS=detect_leaks=1:strict_string_checks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
if symbolizer=$(command -v llvm-symbolizer); then export ASAN_SYMBOLIZER_PATH=$symbolizer; fi

# --- 1: the test suite under the sanitizers ---------------------------------
say "fuzz: configure and build"
if ! { cmake --preset fuzz -B "$build" -DVEKTOR_WERROR=ON && cmake --build "$build" -j "$jobs"; } >"$work/build.log" 2>&1; then
    tail -n 100 "$work/build.log"
    problem "the sanitizer build"
    problems_end
fi
say "fuzz: ctest"
# The test preset leaves out the Windows build and the package, which are
# the same under any sanitizer.
ctest --preset fuzz --test-dir "$build" -j "$jobs" || problem "the tests under the sanitizers"

# --- 2: the fuzz targets ----------------------------------------------------
# fuzz_one TARGET: its regression reproducers, then fuzzing; the outcome
# goes to findings/TARGET.outcome.  Two targets run at a time, one a core.
fuzz_one() {
    local target=$1 binary=$build/fuzz/$1 corpus=$work/corpus/$1 log=$findings/$1.log
    local regressions=(fuzz/regressions/"$target"/*) limit=()
    if [[ -e ${regressions[0]} ]] && ! "$binary" -runs=1 "${regressions[@]}" >"$log.regressions" 2>&1; then
        echo "regression fails" >"$findings/$target.outcome"
        return
    fi
    rm -rf "$corpus" && mkdir -p "$corpus" && cp fuzz/corpus/"$target"/* "$corpus"/
    [[ ! -d fuzz/minimised/$target ]] || cp fuzz/minimised/"$target"/* "$corpus"/
    # Inputs longer than a target reads only slow it down.
    case $target in
    fuzz_write_fixed) limit=(-max_len=18) ;;
    fuzz_parse_integer | fuzz_parse_real) limit=(-max_len=128) ;;
    fuzz_soft_extended) limit=(-max_len=29) ;;
    esac
    if "$binary" -max_total_time="${FUZZ_SECONDS:-60}" -timeout=10 -rss_limit_mb=2560 -print_final_stats=1 \
        "${limit[@]}" -artifact_prefix="$findings/$target-" "$corpus" >"$log" 2>&1; then
        echo clean >"$findings/$target.outcome"
    else
        echo FINDING >"$findings/$target.outcome"
    fi
}
targets=()
for dir in fuzz/corpus/*/; do
    target=$(basename "$dir")
    if [[ -x $build/fuzz/$target ]]; then targets+=("$target"); else problem "$target: not built"; fi
done
say "fuzzing ${targets[*]} for ${FUZZ_SECONDS:-60}s each, after their regression reproducers, two at a time"
for target in "${targets[@]}"; do
    while (($(jobs -rp | wc -l) >= 2)); do wait -n; done
    fuzz_one "$target" &
done
wait
declare -A executions outcome
for target in "${targets[@]}"; do
    log=$findings/$target.log
    outcome[$target]=$(cat "$findings/$target.outcome" 2>/dev/null || echo "ended without an outcome")
    case ${outcome[$target]} in
    clean) grep -E '^(#[0-9]+ +DONE|Done [0-9]+ runs)' "$log" | tail -n 2 ;;
    "regression fails") tail -n 60 "$log.regressions" && problem "$target: a regression reproducer fails" ;;
    *) tail -n 80 "$log" 2>/dev/null; problem "$target: fuzzing found something (see $findings)" ;;
    esac
    executions[$target]=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" 2>/dev/null | tail -n 1)
done

say "summary"
for target in "${!outcome[@]}"; do
    printf '  %-20s %12s executions  %s\n' "$target" "${executions[$target]:-?}" "${outcome[$target]}"
done
((${#problems[@]} == 0)) || echo "  findings and logs: $findings"
problems_end
echo "  all clean"
