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
kind=three plain='' only=0
while (($# > 0)); do
    case $1 in
    --input=three | --input=ten) kind=${1#--input=} ;;
    --plain=*) plain=$(realpath "${1#--plain=}") ;;
    --instructions-only) only=1 ;;
    -*) echo "whole_process: unknown option $1 (see bench/README.md)" >&2 && exit 2 ;;
    *) break ;;
    esac
    shift
done
vektor=$(realpath "${1:-$here/../build/vektor}")
runs=${RUNS:-30} batch=${BATCH:-20} seed=${SEED:-20240607} sort_bin=$(command -v sort)
# A missing tool ends the run with the status that ctest counts as skipped.
tools=(gcc:gcc valgrind:valgrind awk:mawk nm:binutils readelf:binutils)
((only)) || tools+=(hyperfine:hyperfine /usr/bin/time:time)
for tool in "${tools[@]}"; do
    command -v "${tool%:*}" >/dev/null || { echo "skipped: ${tool%:*} is missing (Debian package ${tool#*:})" && exit 77; }
done
for binary in "$vektor" ${plain:+"$plain"}; do
    [[ -x $binary ]] || { echo "whole_process: no vektor binary at $binary (build it, or pass its path)" >&2 && exit 2; }
done
work=$(mktemp -d)
if [[ ${KEEP:-0} == 1 ]]; then echo "work directory: $work"; else trap 'rm -rf "$work"' EXIT; fi
# Every measuring tool runs under this prefix, so that the programs it
# starts inherit the environment chosen.
envs=(env) environment="inherited ($(env | wc -l) variables)" described="$(env | wc -l) variables, as inherited (static start-up walks them)"
[[ ${MINIMAL_ENV:-0} != 1 ]] || envs=(env -i PATH=/usr/bin:/bin) environment='`MINIMAL_ENV=1`' described="PATH only (MINIMAL_ENV=1)"

# 100 numbers from the Park-Miller generator (integer steps below 2^53, so
# every awk gives the same numbers); for ten, a magnitude in millionths
# written from its integer digits, negative for the lower half of the draws.
awk -v seed="$seed" -v kind="$kind" 'BEGIN {
    x = seed % 2147483647
    print 100
    for (i = 0; i < 100; i++) {
        x = (x * 16807) % 2147483647
        if (kind == "three") { printf "%.3f\n", (x % 2000000 - 1000000) / 1000; continue }
        v = x % 1800000000
        m = 100000000 + v % 900000000
        printf "%s%d.%06d\n", v < 900000000 ? "-" : "", int(m / 1000000), m % 1000000
    }
    print ""
}' >"$work/input.txt"
sed -n '2,101p' "$work/input.txt" >"$work/numbers.txt"
input_text="size 100, three decimals, seed $seed"
[[ $kind == three ]] || input_text="size 100, ten-character numbers (-352.334470), seed $seed"

# build NAME BINARY: BINARY as work/NAME (a static program's start-up reads
# its own path, so the counts would otherwise change with the build's
# folder), beside work/NAME-floor built as it was, plain static or a
# hardened static PIE (cmake/hardening.cmake's flags), and that build's
# kind and flags in kind_NAME, flags_NAME; both write the same bytes.
build() {
    local flags=(-static -O2) what="plain static"
    if readelf -h "$2" | grep -q '^ *Type: *DYN'; then
        what="hardened static PIE"
        flags=(-O2 -fPIE -static-pie -fstack-protector-strong -U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=3 -Wl,-z,relro,-z,now)
        case $(uname -m) in x86_64 | i?86) flags+=(-fcf-protection) ;; esac
    fi
    gcc "${flags[@]}" -o "$work/$1-floor" "$here/floor.c" && cp "$2" "$work/$1"
    printf -v "kind_$1" %s "$what" && printf -v "flags_$1" %s "${flags[*]}"
    "$work/$1" <"$work/input.txt" >"$work/$1.out"
    bytes=$(wc -c <"$work/$1.out")
    "$work/$1-floor" "$bytes" <"$work/input.txt" >"$work/$1-floor.out"
    cmp -s "$work/$1.out" "$work/vektor.out" && [[ $(wc -c <"$work/$1-floor.out") -eq $bytes ]] ||
        { echo "whole_process: $2 or its floor writes other bytes than vektor" >&2 && exit 1; }
}
build vektor "$vektor"
[[ -z $plain ]] || build plain "$plain"

# count NAME INPUT COMMAND...: the total Ir of one run, which callgrind
# writes on the totals line of its output.
count() {
    "${envs[@]}" valgrind --tool=callgrind --callgrind-out-file="$work/$1.callgrind" "${@:3}" \
        <"$2" >"$work/$1.cg.out" 2>"$work/$1.cg.log"
    awk '/^totals:/ { print $2 }' "$work/$1.callgrind"
}
ir_floor=$(count floor "$work/input.txt" "$work/vektor-floor" "$bytes")
ir_vektor=$(count vektor "$work/input.txt" "$work/vektor")
ir_sort=$(count sort "$work/numbers.txt" "$sort_bin" -g)
if [[ -n $plain ]]; then
    ir_plain_floor=$(count plain-floor "$work/input.txt" "$work/plain-floor" "$bytes")
    ir_plain=$(count plain "$work/input.txt" "$work/plain")
fi

# ratio A B [DECIMALS]: A / B, with 2 decimals unless told otherwise.
ratio() { awk -v a="$1" -v b="$2" -v d="${3:-2}" 'BEGIN { printf "%.*f", d, a / b }'; }
# Each verdict from the counts themselves, not from the rounded ratio:
# target CONDITION is met or MISSED; line TEXT RATIO TARGET CONDITION prints
# the target's line and adds the MISSED to missed.
target() { if awk "BEGIN { exit !($1) }"; then echo met; else echo MISSED; fi; }
missed=()
line() {
    local verdict name && verdict=$(target "$4") && read -r _ name <<<"$1"
    [[ $verdict == met ]] || missed+=("$name")
    printf '%-30s = %s   (target %s: %s)\n' "$1" "$2" "$3" "$verdict"
}
targets() {
    [[ -z $plain ]] || line "work          vektor / plain" "$(ratio $((ir_vektor - ir_floor)) $((ir_plain - ir_plain_floor)) 3)" \
        "<= 1.15" "100 * $((ir_vektor - ir_floor)) <= 115 * $((ir_plain - ir_plain_floor))"
    line "instructions  vektor / floor" "$(ratio "$ir_vektor" "$ir_floor" 3)" "<= 5.00" "$ir_vektor <= 5 * $ir_floor"
    line "instructions  vektor / sort -g" "$(ratio "$ir_vektor" "$ir_sort" 3)" "<  0.1667" "6 * $ir_vektor < $ir_sort"
}

echo "vektor:        $vektor"
echo "input:         $input_text; vektor writes $bytes bytes"
echo "environment:   $described"
echo "static binary: $(file -b "$vektor" | grep -q static && echo yes || echo NO), $kind_vektor;" \
    "ios_base::Init symbols: $(nm -C "$vektor" | grep -c 'ios_base::Init' || true);" \
    "std::locale symbols: $(nm -C "$vektor" | grep -c 'std::locale::' || true)"
echo "floor:         gcc $flags_vektor"
[[ -z $plain ]] || printf '%s\n' "plain build:   $plain ($kind_plain)" "plain floor:   gcc $flags_plain"
echo

if ((only)); then
    printf '%-14s %14s %14s\n' "" instructions work floor "$ir_floor" "" vektor "$ir_vektor" $((ir_vektor - ir_floor))
    [[ -z $plain ]] || printf '%-14s %14s %14s\n' "plain floor" "$ir_plain_floor" "" "plain vektor" "$ir_plain" $((ir_plain - ir_plain_floor))
    printf '%-14s %14s\n\n' "sort -g" "$ir_sort"
    targets && echo
    # row BUILD FLOOR VEKTOR [WORK_RATIO]: the build's line of the table of
    # instructions in bench/README.md; a row that differs from this tree's
    # is a note, not a failure (the table names the commit it was measured
    # on; sort -g's columns move by a few instructions from run to run, and
    # are left out of the comparison).
    commas() { sed -E ':a; s/([0-9])([0-9]{3})($|,)/\1,\2\3/; ta' <<<"$1"; }
    row() {
        printf '| %s | %s | %s | %s | %s | %s | %s | %s | %s | %s |\n' "$kind" "$environment" "$1" "$(commas "$2")" \
            "$(commas "$3")" "$(commas $(($3 - $2)))" "$(ratio "$3" "$2")" "$(commas "$ir_sort")" "$(ratio "$3" "$ir_sort" 3)" "${4-}"
    }
    [[ -z $plain ]] || echo "row: $(row "$kind_plain" "$ir_plain_floor" "$ir_plain")"
    mine=$(row "$kind_vektor" "$ir_floor" "$ir_vektor" ${plain:+"$(ratio $((ir_vektor - ir_floor)) $((ir_plain - ir_plain_floor)) 3)"})
    echo "row: $mine"
    without_sort() { awk -F'|' -v OFS='|' '{ $9 = $10 = ""; print }'; }
    without_sort <"$here/README.md" | grep -qxF -- "$(without_sort <<<"$mine")" ||
        echo "note: bench/README.md's table gives other figures for this row (those of an earlier commit)"
    ((${#missed[@]} > 0)) || { echo "verdict: every instruction target met" && exit 0; }
    printf -v text '%s; ' "${missed[@]}" && echo "verdict: MISSED (${text%; })"
    exit 1
fi

# A run takes well under the few milliseconds that hyperfine can tell apart
# from the start of a shell, so each timed command is a small script that
# runs its program BATCH times in a row; the figures below are per run.  The
# one shell start per batch is in all three alike.
names=(floor vektor "sort -g") inputs=("$work/input.txt" "$work/input.txt" "$work/numbers.txt")
commands=("'$work/vektor-floor' $bytes" "'$work/vektor'" "'$sort_bin' -g")
timed=()
for i in 0 1 2; do
    for _ in $(seq "$batch"); do echo "${commands[i]} < '${inputs[i]}' > '$work/timed.out'"; done >"$work/$i.batch.sh"
    timed+=(-n "${names[i]}" "sh $work/$i.batch.sh")
done
"${envs[@]}" hyperfine -N --style basic --warmup 3 --runs "$runs" --export-csv "$work/wall.csv" "${timed[@]}" >"$work/hyperfine.log" 2>&1
# command,mean,stddev,median,user,system,min,max (seconds per batch): the
# column given, in microseconds per run.
wall() { awk -F, -v name="$1" -v column="$2" -v batch="$batch" '$1 == name { printf "%.1f", $column * 1e6 / batch }' "$work/wall.csv"; }
# The smallest of five runs' maximum resident set size, in KiB.  GNU time
# reads it from wait4; the kernel counts in it the copy of time itself that
# existed between fork and exec, which can only make a figure larger, so the
# smallest of a few runs is the program's own.
peak() {
    local command && eval "command=(${commands[$1]})"
    for _ in 1 2 3 4 5; do
        "${envs[@]}" /usr/bin/time -f %M "${command[@]}" <"${inputs[$1]}" 2>&1 >"$work/peak.out" | tail -1
    done | sort -n | head -1
}
printf '%-10s %14s %14s %14s %12s\n' "" instructions "wall med. us" "wall min us" "peak KiB"
irs=("$ir_floor" "$ir_vektor" "$ir_sort") rss=()
for i in 0 1 2; do
    rss[i]=$(peak "$i")
    printf '%-10s %14s %14s %14s %12s\n' "${names[i]}" "${irs[i]}" "$(wall "${names[i]}" 4)" "$(wall "${names[i]}" 7)" "${rss[i]}"
done
[[ -z $plain ]] || printf '%-10s %14s   (work %s)\n%-10s %14s\n' plain "$ir_plain" $((ir_plain - ir_plain_floor)) "pl. floor" "$ir_plain_floor"
echo
targets
echo "wall (median) vektor / floor   = $(ratio "$(wall vektor 4)" "$(wall floor 4)")"
echo "wall (median) vektor / sort -g = $(ratio "$(wall vektor 4)" "$(wall "sort -g" 4)")"
echo "peak memory   vektor - floor   = $((rss[1] - rss[0])) KiB   (target <= 1024 KiB: $(target "${rss[1]} - ${rss[0]} <= 1024"))"
