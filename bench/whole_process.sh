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
#   peak memory <= the floor's + 1 MiB;
# and, given a plain build of the same source (--plain), the target of the
# hardened build: its work, the instructions of a run less those of its
# floor, at most 1.15 x the plain build's work (less the plain floor's).
#
# Usage: bench/whole_process.sh [OPTION...] [path/to/vektor]   (default: build/vektor)
#   --input=three        100 values in [-1000, 1000) with three decimals
#                        (the default)
#   --input=ten          100 ten-character numbers such as -352.334470: three
#                        digits, a point and six decimals, negative about half
#                        of the time
#   --plain=PATH         a plain build of the same source (-DVEKTOR_HARDEN=OFF),
#                        measured beside its own plain floor for the work ratio
#   --instructions-only  the instruction counts and their targets alone (no
#                        wall time, no peak memory); the exit status is 1
#                        when one of those targets is missed
# Environment: RUNS (hyperfine runs per command, default 30),
#              BATCH (program runs in one timed command, default 20),
#              SEED (input generator seed, default 20240607),
#              KEEP=1 keeps the work directory and prints its path,
#              MINIMAL_ENV=1 runs the three programs with only PATH set.
#
# A static program's start-up walks the environment (glibc's tunables), so
# the instruction counts of vektor and of the floor both grow by the same
# amount with every variable: the ratio to the floor is highest in a bare
# environment, where that shared cost is smallest.  The work ratio does not
# depend on the environment.
#
# Standard output of every command goes to a regular file: on a character
# device such as /dev/null vektor hands its buffer over at the end of every
# statement, which is the console's behaviour, not the redirected one that
# is measured here.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
input_kind=three
plain=
instructions_only=0
while (($# > 0)); do
    case $1 in
        --input=three | --input=ten) input_kind=${1#--input=} ;;
        --plain=*) plain=${1#--plain=} ;;
        --instructions-only) instructions_only=1 ;;
        -*)
            echo "whole_process: unknown option $1 (see the head of the script)" >&2
            exit 2
            ;;
        *) break ;;
    esac
    shift
done
vektor=${1:-$here/../build/vektor}
runs=${RUNS:-30}
batch=${BATCH:-20}
seed=${SEED:-20240607}

tools=(gcc valgrind awk nm readelf)
((instructions_only)) || tools+=(hyperfine /usr/bin/time)
for tool in "${tools[@]}"; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "whole_process: $tool is missing (.ci/bench-deps.sh installs what the benchmarks need)" >&2
        exit 2
    fi
done
for binary in "$vektor" ${plain:+"$plain"}; do
    if [[ ! -x $binary ]]; then
        echo "whole_process: no vektor binary at $binary (build it, or pass its path)" >&2
        exit 2
    fi
done
vektor=$(cd "$(dirname "$vektor")" && pwd)/$(basename "$vektor")
[[ -z $plain ]] || plain=$(cd "$(dirname "$plain")" && pwd)/$(basename "$plain")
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
# floor_for BINARY FLOOR: builds FLOOR as BINARY was built; sets build_kind
# and floor_flags.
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
# every awk gives the same numbers): for three, values in [-1000, 1000)
# with three decimals; for ten, a magnitude from 100.000000 to 999.999999
# in millionths, written from its integer digits, negative for the lower
# half of the draws.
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
if [[ $(wc -c < "$work/floor.out") -ne $bytes ]]; then
    echo "whole_process: the floor wrote $(wc -c < "$work/floor.out") bytes, vektor $bytes" >&2
    exit 1
fi
if [[ -n $plain ]]; then
    "$work/plain" < "$work/input.txt" > "$work/plain.out"
    if ! cmp -s "$work/plain.out" "$work/vektor.out"; then
        echo "whole_process: the plain build writes other bytes than $vektor" >&2
        exit 1
    fi
fi

# Every measuring tool runs under this prefix, so that the programs it
# starts inherit the environment chosen.
envs=(env)
if [[ ${MINIMAL_ENV:-0} == 1 ]]; then envs=(env -i PATH=/usr/bin:/bin); fi
floor_cmd=("$work/floor" "$bytes")
vektor_cmd=("$work/vektor")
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
if [[ -n $plain ]]; then
    ir_plain_floor=$(instructions "$work/input.txt" plain-floor "$work/plain-floor" "$bytes")
    ir_plain=$(instructions "$work/input.txt" plain "$work/plain")
fi

# --- The instruction targets ----------------------------------------------------

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
verdict() { if awk -v a="$1" -v b="$2" 'BEGIN { exit !(a <= b) }'; then echo met; else echo MISSED; fi; }

# Each verdict from the counts themselves, not from the rounded ratio.
target() { if awk "BEGIN { exit !($1) }"; then echo met; else echo MISSED; fi; }
missed=()
floor_ratio=$(awk -v a="$ir_vektor" -v b="$ir_floor" 'BEGIN { printf "%.3f", a / b }')
sort_ratio=$(awk -v a="$ir_vektor" -v b="$ir_sort" 'BEGIN { printf "%.3f", a / b }')
floor_verdict=$(target "$ir_vektor <= 5 * $ir_floor")
sort_verdict=$(target "6 * $ir_vektor < $ir_sort")
[[ $floor_verdict == met ]] || missed+=("vektor / floor")
[[ $sort_verdict == met ]] || missed+=("vektor / sort -g")
if [[ -n $plain ]]; then
    work_vektor=$((ir_vektor - ir_floor))
    work_plain=$((ir_plain - ir_plain_floor))
    work_ratio=$(awk -v a="$work_vektor" -v b="$work_plain" 'BEGIN { printf "%.3f", a / b }')
    work_verdict=$(target "100 * $work_vektor <= 115 * $work_plain")
    [[ $work_verdict == met ]] || missed+=("work vektor / plain")
fi

describe() {
    echo "vektor:        $vektor"
    echo "input:         $input_text; vektor writes $bytes bytes"
    if [[ ${MINIMAL_ENV:-0} == 1 ]]; then
        echo "environment:   PATH only (MINIMAL_ENV=1)"
    else
        echo "environment:   $(env | wc -l) variables, as inherited (static start-up walks them)"
    fi
    echo "static binary: $([[ $static -gt 0 ]] && echo yes || echo NO), $build_kind; ios_base::Init symbols: $ios_init; std::locale symbols: $cxx_locale"
    echo "floor:         gcc ${floor_flags[*]}"
    if [[ -n $plain ]]; then
        echo "plain build:   $plain ($plain_kind)"
        echo "plain floor:   gcc ${plain_floor_flags[*]}"
    fi
}

# The instruction lines of the report.
instruction_targets() {
    if [[ -n $plain ]]; then
        echo "work          vektor / plain   = $work_ratio   (target <= 1.15: $work_verdict)"
    fi
    echo "instructions  vektor / floor   = $floor_ratio   (target <= 5.00: $floor_verdict)"
    echo "instructions  vektor / sort -g = $sort_ratio   (target <  0.1667: $sort_verdict)"
}

# commas N: N with a comma between each group of three digits.
commas() { sed -E ':a; s/([0-9])([0-9]{3})($|,)/\1,\2\3/; ta' <<<"$1"; }

# table_row BUILD FLOOR VEKTOR [WORK_RATIO]: the build's line of the table of
# instructions in bench/README.md, as .ci/bench-guard.sh prints it.
table_row() {
    local environment="inherited ($(env | wc -l) variables)"
    [[ ${MINIMAL_ENV:-0} == 1 ]] && environment='`MINIMAL_ENV=1`'
    printf '| %s | %s | %s | %s | %s | %s | %s | %s | %s | %s |\n' "$input_kind" "$environment" "$1" \
        "$(commas "$2")" "$(commas "$3")" "$(commas $(($3 - $2)))" "$(ratio "$3" "$2")" \
        "$(commas "$ir_sort")" "$(awk -v a="$3" -v b="$ir_sort" 'BEGIN { printf "%.3f", a / b }')" "${4-}"
}

if ((instructions_only)); then
    describe
    echo
    printf '%-14s %14s %14s\n' "" "instructions" "work"
    printf '%-14s %14s\n' floor "$ir_floor"
    printf '%-14s %14s %14s\n' vektor "$ir_vektor" "$((ir_vektor - ir_floor))"
    if [[ -n $plain ]]; then
        printf '%-14s %14s\n' "plain floor" "$ir_plain_floor"
        printf '%-14s %14s %14s\n' "plain vektor" "$ir_plain" "$work_plain"
    fi
    printf '%-14s %14s\n' "sort -g" "$ir_sort"
    echo
    instruction_targets
    echo
    if [[ -n $plain ]]; then
        echo "row: $(table_row "$plain_kind" "$ir_plain_floor" "$ir_plain")"
        echo "row: $(table_row "$build_kind" "$ir_floor" "$ir_vektor" "$work_ratio")"
    else
        echo "row: $(table_row "$build_kind" "$ir_floor" "$ir_vektor")"
    fi
    if ((${#missed[@]} == 0)); then
        echo "verdict: every instruction target met"
        exit 0
    fi
    missed_text=$(printf '%s; ' "${missed[@]}")
    echo "verdict: MISSED (${missed_text%; })"
    exit 1
fi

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

describe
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
if [[ -n $plain ]]; then
    printf '%-10s %14s   (work %s)\n' "plain" "$ir_plain" "$work_plain"
    printf '%-10s %14s\n' "pl. floor" "$ir_plain_floor"
fi
echo

rss_extra=$((rss_vektor - rss_floor))
instruction_targets
echo "wall (median) vektor / floor   = $(ratio "$(wall vektor 4)" "$(wall floor 4)")"
echo "wall (median) vektor / sort -g = $(ratio "$(wall vektor 4)" "$(wall "sort -g" 4)")"
echo "peak memory   vektor - floor   = $rss_extra KiB   (target <= 1024 KiB: $(verdict "$rss_extra" 1024))"
