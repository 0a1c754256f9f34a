#!/usr/bin/env bash
# A whole run of vektor on a size-100 input, side by side with the floor
# (bench/floor.c: a static program that only reads the same input and writes
# as many bytes as vektor writes, built as vektor is: a hardened static PIE
# for a hardened vektor, plain -static for a plain one) and with `sort -g`
# on the same 100 numbers:
#
#   - user-space instructions, valgrind --tool=callgrind (total Ir), one run
#     each: repeatable on a loaded machine;
#   - wall time over repeated runs, hyperfine (median and fastest);
#   - peak memory, GNU time's maximum resident set size (the program is
#     static, so this is all of it: text, data, heap and stack pages).
#
# Then the ratios against the targets of the performance work:
#   vektor <= 5 x the floor's instructions, < 1/6 of sort -g's instructions,
#   peak memory <= the floor's + 1 MiB.
#
# Usage: bench/whole_process.sh [path/to/vektor]   (default: build/vektor)
# Environment: RUNS (hyperfine runs per command, default 30),
#              BATCH (program runs in one timed command, default 20),
#              SEED (input generator seed, default 20240607),
#              KEEP=1 keeps the work directory and prints its path,
#              MINIMAL_ENV=1 runs the three programs with only PATH set.
#
# A static program's start-up walks the environment (glibc's tunables), so
# the instruction counts of vektor and of the floor both grow by the same
# amount with every variable: the ratio is lowest in a bare environment.
#
# Standard output of every command goes to a regular file: on a character
# device such as /dev/null vektor hands its buffer over at the end of every
# statement, which is the console's behaviour, not the redirected one that
# is measured here.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
vektor=${1:-$here/../build/vektor}
runs=${RUNS:-30}
batch=${BATCH:-20}
seed=${SEED:-20240607}

for tool in gcc valgrind hyperfine /usr/bin/time awk nm; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "whole_process: $tool is missing (.ci/bench-deps.sh installs what the benchmarks need)" >&2
        exit 2
    fi
done
if [[ ! -x $vektor ]]; then
    echo "whole_process: no vektor binary at $vektor (build it, or pass its path)" >&2
    exit 2
fi
vektor=$(cd "$(dirname "$vektor")" && pwd)/$(basename "$vektor")
sort_bin=$(command -v sort)

work=$(mktemp -d)
if [[ ${KEEP:-0} == 1 ]]; then
    echo "work directory: $work"
else
    trap 'rm -rf "$work"' EXIT
fi

# --- The floor and the input -----------------------------------------------

# The floor is built as vektor is: a plain static executable beside a plain
# one, a hardened static PIE (the flags of cmake/hardening.cmake) beside a
# hardened one, so that the ratio compares like with like.  A static PIE
# relocates itself at start, which a plain static program does not.
if readelf -h "$vektor" | grep -q '^ *Type: *DYN'; then
    build_kind="hardened static PIE"
    floor_flags=(-O2 -fPIE -static-pie -fstack-protector-strong -U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=3
        -Wl,-z,relro,-z,now)
    case $(uname -m) in x86_64 | i?86) floor_flags+=(-fcf-protection) ;; esac
else
    build_kind="plain static"
    floor_flags=(-static -O2)
fi
gcc "${floor_flags[@]}" -o "$work/floor" "$here/floor.c"

# 100 values in [-1000, 1000) with three decimals, from the Park-Miller
# generator: integer steps below 2^53, so every awk gives the same numbers.
awk -v seed="$seed" 'BEGIN {
    x = seed % 2147483647
    print 100
    for (i = 0; i < 100; i++) {
        x = (x * 16807) % 2147483647
        printf "%.3f\n", (x % 2000000 - 1000000) / 1000
    }
    print ""
}' > "$work/input.txt"
sed -n '2,101p' "$work/input.txt" > "$work/numbers.txt"

"$vektor" < "$work/input.txt" > "$work/vektor.out"
bytes=$(wc -c < "$work/vektor.out")
"$work/floor" "$bytes" < "$work/input.txt" > "$work/floor.out"
"$sort_bin" -g < "$work/numbers.txt" > "$work/sort.out"
if [[ $(wc -c < "$work/floor.out") -ne $bytes ]]; then
    echo "whole_process: the floor wrote $(wc -c < "$work/floor.out") bytes, vektor $bytes" >&2
    exit 1
fi

# Every measuring tool runs under this prefix, so that the programs it
# starts inherit the environment chosen.
envs=(env)
if [[ ${MINIMAL_ENV:-0} == 1 ]]; then envs=(env -i PATH=/usr/bin:/bin); fi
floor_cmd=("$work/floor" "$bytes")
vektor_cmd=("$vektor")
sort_cmd=("$sort_bin" -g)

# --- What the binary carries --------------------------------------------------

static=$(file -b "$vektor" 2>/dev/null | grep -c 'static' || true)
ios_init=$(nm -C "$vektor" 2>/dev/null | grep -c 'ios_base::Init' || true)
cxx_locale=$(nm -C "$vektor" 2>/dev/null | grep -c 'std::locale::' || true)

# --- Instructions -------------------------------------------------------------

# Total Ir of one run: callgrind writes it on the totals line of its output.
instructions() {
    local input=$1 name=$2
    shift 2
    "${envs[@]}" valgrind --tool=callgrind --callgrind-out-file="$work/$name.callgrind" "$@" \
        < "$input" > "$work/$name.cg.out" 2> "$work/$name.cg.log"
    awk '/^totals:/ { print $2 }' "$work/$name.callgrind"
}

ir_floor=$(instructions "$work/input.txt" floor "${floor_cmd[@]}")
ir_vektor=$(instructions "$work/input.txt" vektor "${vektor_cmd[@]}")
ir_sort=$(instructions "$work/numbers.txt" sort "${sort_cmd[@]}")

# --- Wall time ----------------------------------------------------------------

# A run takes well under the few milliseconds that hyperfine can tell apart
# from the start of a shell, so each timed command is a small script that
# runs its program BATCH times in a row; the figures below are per run.  The
# one shell start per batch is in all three alike.
batch_script() {
    local name=$1 line=$2
    {
        for _ in $(seq "$batch"); do echo "$line"; done
    } > "$work/$name.batch.sh"
}
batch_script floor "'$work/floor' $bytes < '$work/input.txt' > '$work/floor.out'"
batch_script vektor "'$vektor' < '$work/input.txt' > '$work/vektor.out'"
batch_script sort "'$sort_bin' -g < '$work/numbers.txt' > '$work/sort.out'"

"${envs[@]}" hyperfine -N --style basic --warmup 3 --runs "$runs" --export-csv "$work/wall.csv" \
    -n floor "sh $work/floor.batch.sh" \
    -n vektor "sh $work/vektor.batch.sh" \
    -n "sort -g" "sh $work/sort.batch.sh" \
    > "$work/hyperfine.log" 2>&1
# command,mean,stddev,median,user,system,min,max (seconds per batch): the
# column given, in microseconds per run.
wall() {
    awk -F, -v name="$1" -v column="$2" -v batch="$batch" \
        '$1 == name { printf "%.1f", $column * 1e6 / batch }' "$work/wall.csv"
}

# --- Peak memory ----------------------------------------------------------------

# The smallest of five runs' maximum resident set size, in KiB.  GNU time
# reads it from wait4; the kernel counts in it the copy of time itself that
# existed between fork and exec, which can only make a figure larger, so the
# smallest of a few runs is the program's own.
peak() {
    local input=$1 best=0 kib
    shift
    for _ in 1 2 3 4 5; do
        kib=$("${envs[@]}" /usr/bin/time -f %M "$@" < "$input" 2>&1 > "$work/peak.out" | tail -1)
        if ((best == 0 || kib < best)); then best=$kib; fi
    done
    echo "$best"
}

rss_floor=$(peak "$work/input.txt" "${floor_cmd[@]}")
rss_vektor=$(peak "$work/input.txt" "${vektor_cmd[@]}")
rss_sort=$(peak "$work/numbers.txt" "${sort_cmd[@]}")

# --- Report -------------------------------------------------------------------

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
verdict() { if awk -v a="$1" -v b="$2" 'BEGIN { exit !(a <= b) }'; then echo met; else echo MISSED; fi; }

echo "vektor:        $vektor"
echo "input:         size 100, seed $seed; vektor writes $bytes bytes"
if [[ ${MINIMAL_ENV:-0} == 1 ]]; then
    echo "environment:   PATH only (MINIMAL_ENV=1)"
else
    echo "environment:   $(env | wc -l) variables, as inherited (static start-up walks them)"
fi
echo "static binary: $([[ $static -gt 0 ]] && echo yes || echo NO), $build_kind; ios_base::Init symbols: $ios_init; std::locale symbols: $cxx_locale"
echo "floor:         gcc ${floor_flags[*]}"
echo
printf '%-10s %14s %14s %14s %12s\n' "" "instructions" "wall med. us" "wall min us" "peak KiB"
for name in floor vektor "sort -g"; do
    case $name in
        floor) ir=$ir_floor rss=$rss_floor ;;
        vektor) ir=$ir_vektor rss=$rss_vektor ;;
        *) ir=$ir_sort rss=$rss_sort ;;
    esac
    printf '%-10s %14s %14s %14s %12s\n' "$name" "$ir" "$(wall "$name" 4)" "$(wall "$name" 7)" "$rss"
done
echo

floor_ratio=$(ratio "$ir_vektor" "$ir_floor")
sort_ratio=$(ratio "$ir_vektor" "$ir_sort")
rss_extra=$((rss_vektor - rss_floor))
echo "instructions  vektor / floor   = $floor_ratio   (target <= 5.00: $(verdict "$floor_ratio" 5))"
echo "instructions  vektor / sort -g = $sort_ratio   (target <  0.1667: $(verdict "$sort_ratio" 0.16666))"
echo "wall (median) vektor / floor   = $(ratio "$(wall vektor 4)" "$(wall floor 4)")"
echo "wall (median) vektor / sort -g = $(ratio "$(wall vektor 4)" "$(wall "sort -g" 4)")"
echo "peak memory   vektor - floor   = $rss_extra KiB   (target <= 1024 KiB: $(verdict "$rss_extra" 1024))"
