#!/usr/bin/env bash
# The microbenchmarks with interleaved repetitions, and from the medians of
# CPU time each vektor routine's speed-up over its library routine, against
# the targets (ParseReal >= 3 x strtold on the mix, FormatFixedOrExponent
# >= 3 x snprintf("%8.2Lf")).  bench/README.md tells the environment.
# Usage: bench/micro.sh [path/to/console_bench] [extra benchmark flags]
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
bench=${1:-$here/../build/bench/console_bench}
shift || true
[[ -x $bench ]] || { echo "micro: no console_bench at $bench (configure with -DVEKTOR_BENCH=ON and build it)" >&2 && exit 2; }

csv=$(mktemp)
trap 'rm -f "$csv"' EXIT
"$bench" --benchmark_repetitions="${REPETITIONS:-10}" --benchmark_min_time="${MIN_TIME:-0.2}" \
    --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true \
    --benchmark_format=csv "$@" > "$csv" 2> /dev/null

# name,iterations,real_time,cpu_time,time_unit,...: the medians, in ns.
median() {
    awk -F, -v name="\"$1_median\"" '$1 == name {
        t = $4; u = $5; gsub(/"/, "", u)
        if (u == "us") t *= 1e3; else if (u == "ms") t *= 1e6; else if (u == "s") t *= 1e9
        printf "%.1f", t }' "$csv"
}

row() {
    local ours=$1 theirs=$2 target=${3:-} a b
    a=$(median "$ours") b=$(median "$theirs")
    [[ -n $a && -n $b ]] || return 0
    awk -v o="$ours" -v t="$theirs" -v a="$a" -v b="$b" -v target="$target" 'BEGIN {
        r = b / a
        line = sprintf("%-32s %10.1f ns   %-30s %10.1f ns   %5.2fx", o, a, t, b, r)
        if (target != "") line = line sprintf("   (target >= %s: %s)", target, r >= target ? "met" : "MISSED")
        print line }'
}

echo "medians of CPU time over ${REPETITIONS:-10} interleaved repetitions; ratio = library / vektor"
row BM_ParseReal/mix BM_strtold/mix 3
row BM_ParseReal/mix BM_from_chars_double/mix
for set in short digits19 digits64 exponents; do
    row "BM_ParseReal/$set" "BM_strtold/$set"
done
row BM_FormatFixedOrExponent_8_2 BM_snprintf_8_2Lf 3
row BM_FormatFixedOrExponent_exponent BM_snprintf_2Le
row BM_ParseInteger BM_strtol
row BM_ReadInteger_buffered BM_strtol_buffered
row BM_ReadReal_buffered BM_strtold_buffered
sort=$(median BM_SortVector_100_random)
copy=$(median BM_copy_100)
echo "SortVector, 100 random values: $sort ns a sort (of which the copy of the values: $copy ns)"
