#!/usr/bin/env bash
# A whole run of vektor on a size-100 input beside the floor (bench/floor.c,
# built as vektor is) and sort -g on the same 100 numbers: instructions
# (callgrind), wall time (hyperfine), peak memory (GNU time), and the
# targets of the performance work; with --plain, the hardened build's work
# against a plain build's.  bench/README.md tells the options, environment
# and targets:
#
#   bench/whole_process.sh [--input=three|ten] [--plain=PATH] [--instructions-only] [path/to/vektor]
#
# Standard output of every command goes to a regular file: on a character
# device such as /dev/null vektor hands its buffer over at the end of every
# statement, which is the console's behaviour, not the redirected one that
# is measured here.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
input_kind=three plain='' instructions_only=0
while (($# > 0)); do
    case $1 in
        --input=three | --input=ten) input_kind=${1#--input=} ;;
        --plain=*) plain=${1#--plain=} ;;
        --instructions-only) instructions_only=1 ;;
        -*) echo "whole_process: unknown option $1 (see bench/README.md)" >&2 && exit 2 ;;
        *) break ;;
    esac
    shift
done
vektor=${1:-$here/../build/vektor}
runs=${RUNS:-30} batch=${BATCH:-20} seed=${SEED:-20240607}

stop() { echo "whole_process: $*" >&2 && exit 2; }
# A missing tool ends the run with the status that ctest counts as skipped.
tools=(gcc:gcc valgrind:valgrind awk:mawk nm:binutils readelf:binutils)
((instructions_only)) || tools+=(hyperfine:hyperfine /usr/bin/time:time)
for tool in "${tools[@]}"; do
    command -v "${tool%:*}" >/dev/null 2>&1 || { echo "skipped: ${tool%:*} is missing (Debian package ${tool#*:})" && exit 77; }
done
for binary in "$vektor" ${plain:+"$plain"}; do
    [[ -x $binary ]] || stop "no vektor binary at $binary (build it, or pass its path)"
done
vektor=$(realpath "$vektor")
[[ -z $plain ]] || plain=$(realpath "$plain")
sort_bin=$(command -v sort)

work=$(mktemp -d)
if [[ ${KEEP:-0} == 1 ]]; then echo "work directory: $work"; else trap 'rm -rf "$work"' EXIT; fi

# floor_for BINARY FLOOR: builds FLOOR as BINARY was built, plain static or a
# hardened static PIE (cmake/hardening.cmake's flags), which relocates itself
# at start; sets build_kind and floor_flags.
floor_for() {
    if readelf -h "$1" | grep -q '^ *Type: *DYN'; then
        build_kind="hardened static PIE"
        floor_flags=(-O2 -fPIE -static-pie -fstack-protector-strong -U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=3
            -Wl,-z,relro,-z,now)
        case $(uname -m) in x86_64 | i?86) floor_flags+=(-fcf-protection) ;; esac
    else
        build_kind="plain static"
        floor_flags=(-static -O2)
    fi
    gcc "${floor_flags[@]}" -o "$2" "$here/floor.c"
}
if [[ -n $plain ]]; then
    floor_for "$plain" "$work/plain-floor"
    plain_kind=$build_kind plain_floor_flags=("${floor_flags[@]}")
fi
floor_for "$vektor" "$work/floor"

# 100 numbers from the Park-Miller generator (integer steps below 2^53, so
# every awk gives the same numbers); for ten, a magnitude in millionths
# written from its integer digits, negative for the lower half of the draws.
awk -v seed="$seed" -v kind="$input_kind" 'BEGIN {
    x = seed % 2147483647
    print 100
    for (i = 0; i < 100; i++) {
        x = (x * 16807) % 2147483647
        if (kind == "three") {
            printf "%.3f\n", (x % 2000000 - 1000000) / 1000
            continue
        }
        v = x % 1800000000
        m = 100000000 + v % 900000000
        printf "%s%d.%06d\n", v < 900000000 ? "-" : "", int(m / 1000000), m % 1000000
    }
    print ""
}' > "$work/input.txt"
input_text="size 100, three decimals, seed $seed"
[[ $input_kind == three ]] || input_text="size 100, ten-character numbers (-352.334470), seed $seed"
sed -n '2,101p' "$work/input.txt" > "$work/numbers.txt"

# The programs run from the work directory under fixed names: a static
# program's start-up reads its own path, so the counts would otherwise
# change with the folder the build is in.
cp "$vektor" "$work/vektor"
[[ -z $plain ]] || cp "$plain" "$work/plain"
"$work/vektor" < "$work/input.txt" > "$work/vektor.out"
bytes=$(wc -c < "$work/vektor.out")
"$work/floor" "$bytes" < "$work/input.txt" > "$work/floor.out"
"$sort_bin" -g < "$work/numbers.txt" > "$work/sort.out"
[[ $(wc -c < "$work/floor.out") -eq $bytes ]] ||
    { echo "whole_process: the floor wrote $(wc -c < "$work/floor.out") bytes, vektor $bytes" >&2 && exit 1; }
if [[ -n $plain ]]; then
    "$work/plain" < "$work/input.txt" > "$work/plain.out"
    cmp -s "$work/plain.out" "$work/vektor.out" ||
        { echo "whole_process: the plain build writes other bytes than $vektor" >&2 && exit 1; }
fi

# Every measuring tool runs under this prefix, so that the programs it
# starts inherit the environment chosen.
envs=(env)
[[ ${MINIMAL_ENV:-0} != 1 ]] || envs=(env -i PATH=/usr/bin:/bin)
floor_cmd=("$work/floor" "$bytes")
vektor_cmd=("$work/vektor")
sort_cmd=("$sort_bin" -g)

static=$(file -b "$vektor" 2>/dev/null | grep -c 'static' || true)
ios_init=$(nm -C "$vektor" 2>/dev/null | grep -c 'ios_base::Init' || true)
cxx_locale=$(nm -C "$vektor" 2>/dev/null | grep -c 'std::locale::' || true)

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
if [[ -n $plain ]]; then
    ir_plain_floor=$(instructions "$work/input.txt" plain-floor "$work/plain-floor" "$bytes")
    ir_plain=$(instructions "$work/input.txt" plain "$work/plain")
fi

# ratio A B [DECIMALS]: A / B, with 2 decimals unless told otherwise.
ratio() { awk -v a="$1" -v b="$2" -v d="${3:-2}" 'BEGIN { printf "%.*f", d, a / b }'; }
# Each verdict from the counts themselves, not from the rounded ratio:
# target CONDITION, met or MISSED; verdict VAR NAME CONDITION sets VAR to it
# and adds NAME to the targets missed.
target() { if awk "BEGIN { exit !($1) }"; then echo met; else echo MISSED; fi; }
verdict() { printf -v "$1" %s "$(target "$3")" && [[ ${!1} == met ]] || missed+=("$2"); }
missed=()
floor_ratio=$(ratio "$ir_vektor" "$ir_floor" 3) sort_ratio=$(ratio "$ir_vektor" "$ir_sort" 3)
verdict floor_verdict "vektor / floor" "$ir_vektor <= 5 * $ir_floor"
verdict sort_verdict "vektor / sort -g" "6 * $ir_vektor < $ir_sort"
if [[ -n $plain ]]; then
    work_vektor=$((ir_vektor - ir_floor)) work_plain=$((ir_plain - ir_plain_floor))
    work_ratio=$(ratio "$work_vektor" "$work_plain" 3)
    verdict work_verdict "work vektor / plain" "100 * $work_vektor <= 115 * $work_plain"
fi

describe() {
    echo "vektor:        $vektor"
    echo "input:         $input_text; vektor writes $bytes bytes"
    [[ ${MINIMAL_ENV:-0} == 1 ]] && echo "environment:   PATH only (MINIMAL_ENV=1)" ||
        echo "environment:   $(env | wc -l) variables, as inherited (static start-up walks them)"
    echo "static binary: $([[ $static -gt 0 ]] && echo yes || echo NO), $build_kind; ios_base::Init symbols: $ios_init; std::locale symbols: $cxx_locale"
    echo "floor:         gcc ${floor_flags[*]}"
    [[ -z $plain ]] || printf '%s\n' "plain build:   $plain ($plain_kind)" "plain floor:   gcc ${plain_floor_flags[*]}"
}

# The instruction lines of the report (verdict sets the verdicts).
# shellcheck disable=SC2154
instruction_targets() {
    [[ -z $plain ]] || echo "work          vektor / plain   = $work_ratio   (target <= 1.15: $work_verdict)"
    echo "instructions  vektor / floor   = $floor_ratio   (target <= 5.00: $floor_verdict)"
    echo "instructions  vektor / sort -g = $sort_ratio   (target <  0.1667: $sort_verdict)"
}

# commas N: N with a comma between each group of three digits.
commas() { sed -E ':a; s/([0-9])([0-9]{3})($|,)/\1,\2\3/; ta' <<<"$1"; }

# table_row BUILD FLOOR VEKTOR [WORK_RATIO]: the build's line of the table of
# instructions in bench/README.md, as the tests bench.instructions.* print it.
table_row() {
    local environment="inherited ($(env | wc -l) variables)"
    [[ ${MINIMAL_ENV:-0} == 1 ]] && environment='`MINIMAL_ENV=1`'
    printf '| %s | %s | %s | %s | %s | %s | %s | %s | %s | %s |\n' "$input_kind" "$environment" "$1" \
        "$(commas "$2")" "$(commas "$3")" "$(commas $(($3 - $2)))" "$(ratio "$3" "$2")" \
        "$(commas "$ir_sort")" "$(ratio "$3" "$ir_sort" 3)" "${4-}"
}

if ((instructions_only)); then
    describe
    echo
    printf '%-14s %14s %14s\n' "" "instructions" "work"
    printf '%-14s %14s\n' floor "$ir_floor"
    printf '%-14s %14s %14s\n' vektor "$ir_vektor" "$((ir_vektor - ir_floor))"
    [[ -z $plain ]] || printf '%-14s %14s\n%-14s %14s %14s\n' "plain floor" "$ir_plain_floor" "plain vektor" "$ir_plain" "$work_plain"
    printf '%-14s %14s\n' "sort -g" "$ir_sort"
    echo
    instruction_targets
    echo
    [[ -z $plain ]] || echo "row: $(table_row "$plain_kind" "$ir_plain_floor" "$ir_plain")"
    echo "row: $(table_row "$build_kind" "$ir_floor" "$ir_vektor" "${work_ratio-}")"
    # bench/README.md names the commit its table was measured on: a row that
    # differs from this tree's is a note, not a failure (sort -g's columns
    # move by a few instructions from run to run, and are left out).
    without_sort() { awk -F'|' -v OFS='|' '{ $9 = $10 = ""; print }'; }
    row=$(table_row "$build_kind" "$ir_floor" "$ir_vektor" "${work_ratio-}")
    without_sort <"$here/README.md" | grep -qxF -- "$(without_sort <<<"$row")" ||
        echo "note: bench/README.md's table gives other figures for this row (those of an earlier commit)"
    ((${#missed[@]} > 0)) || { echo "verdict: every instruction target met" && exit 0; }
    missed_text=$(printf '%s; ' "${missed[@]}")
    echo "verdict: MISSED (${missed_text%; })"
    exit 1
fi

# A run takes well under the few milliseconds that hyperfine can tell apart
# from the start of a shell, so each timed command is a small script that
# runs its program BATCH times in a row; the figures below are per run.  The
# one shell start per batch is in all three alike.
batch_script() { for _ in $(seq "$batch"); do echo "$2"; done > "$work/$1.batch.sh"; }
batch_script floor "'$work/floor' $bytes < '$work/input.txt' > '$work/floor.out'"
batch_script vektor "'$work/vektor' < '$work/input.txt' > '$work/vektor.out'"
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

# The smallest of five runs' maximum resident set size, in KiB.  GNU time
# reads it from wait4; the kernel counts in it the copy of time itself that
# existed between fork and exec, which can only make a figure larger, so the
# smallest of a few runs is the program's own.
peak() {
    local input=$1 best=0 kib _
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

describe
echo
printf '%-10s %14s %14s %14s %12s\n' "" "instructions" "wall med. us" "wall min us" "peak KiB"
for row in "floor $ir_floor $rss_floor" "vektor $ir_vektor $rss_vektor" "sort -g $ir_sort $rss_sort"; do
    read -r -a f <<<"$row"
    name=${row% * *}
    printf '%-10s %14s %14s %14s %12s\n' "$name" "${f[-2]}" "$(wall "$name" 4)" "$(wall "$name" 7)" "${f[-1]}"
done
[[ -z $plain ]] || printf '%-10s %14s   (work %s)\n%-10s %14s\n' plain "$ir_plain" "$work_plain" "pl. floor" "$ir_plain_floor"
echo
rss_extra=$((rss_vektor - rss_floor))
instruction_targets
echo "wall (median) vektor / floor   = $(ratio "$(wall vektor 4)" "$(wall floor 4)")"
echo "wall (median) vektor / sort -g = $(ratio "$(wall vektor 4)" "$(wall "sort -g" 4)")"
echo "peak memory   vektor - floor   = $rss_extra KiB   (target <= 1024 KiB: $(target "$rss_extra <= 1024"))"
