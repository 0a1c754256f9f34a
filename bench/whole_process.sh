#!/usr/bin/env bash
# A whole run of vektor on INPUT (bench/input-*.txt, of size 100) beside its
# floor (bench/floor.cpp, built as vektor is) and sort -g on the same numbers:
# instructions (callgrind), wall time (hyperfine), peak memory (GNU time) and
# their targets; given a plain build and its floor, the hardened build's work
# against the plain one's.  Status 1 where a target is missed:
#
#   bench/whole_process.sh [--instructions-only] INPUT VEKTOR FLOOR [PLAIN PLAIN_FLOOR]
#
# Every program writes to a regular file: on a character device such as
# /dev/null vektor hands its buffer over at the end of every statement, the
# console's behaviour, not the redirected one measured here.
set -euo pipefail
only=0
[[ ${1-} != --instructions-only ]] || { only=1 && shift; }
(($# == 3 || $# == 5)) || { sed -n 's/^#   /usage: /p' "$0" >&2 && exit 2; }
input=$1 plain=${4:+plain} && shift
# A missing tool ends the run with the status that ctest counts as skipped.
tools=(valgrind:valgrind file:file)
((only)) || tools+=(hyperfine:hyperfine /usr/bin/time:time)
for tool in "${tools[@]}"; do
    command -v "${tool%:*}" >/dev/null || { echo "skipped: ${tool%:*} is missing (Debian package ${tool#*:})" && exit 77; }
done

# Each program runs in the work directory under a fixed name: a static
# program's start-up reads its own path, so the counts would otherwise change
# with the build's folder.
kind() { file -b "$1" | sed -E 's/(linked).*/\1/'; }
work=$(mktemp -d) names=(vektor vektor_floor plain plain_floor) i=0
if [[ ${KEEP:-0} == 1 ]]; then echo "work directory: $work"; else trap 'rm -rf "$work"' EXIT; fi
for program; do
    name=${names[i++]} && cp "$program" "$work/$name" && printf '%-14s%s (%s)\n' "$name:" "$program" "$(kind "$program")"
done
names=("${names[@]:0:$#}" sort)
cp "$input" "$work/input.txt" && cd "$work" && sed '1d;$d' input.txt >numbers.txt
# The measuring tools run under envs, so that their programs get its environment.
envs=(env) environment="$(env | wc -l) variables, as inherited (static start-up walks them)"
[[ ${MINIMAL_ENV:-0} != 1 ]] || envs=(env -i PATH=/usr/bin:/bin) environment="PATH only (MINIMAL_ENV=1)"
./vektor <input.txt >vektor.out && bytes=$(wc -c <vektor.out)
echo "input:        $input, vektor writes $bytes bytes"
echo "environment:  $environment"
echo "vektor holds: $(nm -C vektor | grep -c 'ios_base::Init' || true) ios_base::Init symbols," \
    "$(nm -C vektor | grep -c 'std::locale::' || true) std::locale symbols"
# Each build writes vektor's bytes; its floor, an executable of the same kind,
# as many.
for build in vektor $plain; do
    ./$build <input.txt >$build.out && ./${build}_floor "$bytes" <input.txt >${build}_floor.out
    cmp -s $build.out vektor.out && [[ $(wc -c <${build}_floor.out) == "$bytes" ]] ||
        { echo "whole_process: $build or its floor writes other bytes than vektor" >&2 && exit 1; }
    [[ $(kind ${build}_floor) == "$(kind $build)" ]] || { echo "whole_process: $build's floor is linked otherwise" >&2 && exit 1; }
done

declare -A run=([vektor]=./vektor [vektor_floor]="./vektor_floor $bytes" [plain]=./plain
    [plain_floor]="./plain_floor $bytes" [sort]="sort -g") from=([sort]=numbers.txt) ir median kib
# measure NAME: in the array row, the instructions of a run (callgrind's
# totals), and unless --instructions-only the median and the fastest wall
# time of a run and the peak memory.  A run is well under the few
# milliseconds that hyperfine tells apart from the start of a shell, so the
# timed command runs the program 20 times (its one shell start alike in
# every program's time).  GNU time's maximum resident set size counts the
# copy of time itself between fork and exec, which can only make it larger:
# the smallest of five runs' is the program's own.
measure() {
    local input=${from[$1]:-input.txt}
    "${envs[@]}" valgrind --tool=callgrind --callgrind-out-file="$1.callgrind" ${run[$1]} <"$input" >"$1.cg.out" 2>"$1.cg.log"
    ir[$1]=$(awk '/^totals:/ { print $2 }' "$1.callgrind") && row=("${run[$1]#./}" "${ir[$1]}")
    ((!only)) || return 0
    for _ in $(seq 20); do echo "${run[$1]} <$input >timed.out"; done >"$1.batch.sh"
    "${envs[@]}" hyperfine -N --style basic --warmup 3 --runs 30 --export-csv "$1.csv" "sh $1.batch.sh" >"$1.hyperfine.log" 2>&1
    # command,mean,stddev,median,user,system,min,max, in seconds a batch
    row+=($(awk -F, 'NR == 2 { printf "%.1f %.1f", $4 * 1e6 / 20, $7 * 1e6 / 20 }' "$1.csv")) && median[$1]=${row[2]}
    kib[$1]=$(for _ in 1 2 3 4 5; do
        "${envs[@]}" /usr/bin/time -f %M ${run[$1]} <"$input" 2>&1 >peak.out | tail -1
    done | sort -n | head -1) && row+=("${kib[$1]}")
}
echo
format='%-18s%12s' header=("" instructions)
((only)) || format+=' %14s %14s %10s' header+=("wall med. us" "wall min us" "peak KiB")
printf "$format\n" "${header[@]}"
for name in "${names[@]}"; do measure "$name" && printf "$format\n" "${row[@]}"; done

# ratio A B [FORMAT]: A / B, with three decimals unless told otherwise.
ratio() { awk -v a="$1" -v b="$2" -v format="${3:-%.3f}" 'BEGIN { printf format, a / b }'; }
# target TEXT FIGURE [GOAL CONDITION]: a figure's line, and its goal met or
# MISSED by the arithmetic CONDITION on the counts (not on the rounded ratio).
missed=0
target() {
    local verdict=met
    [[ -z ${4-} ]] || (($4)) || verdict=MISSED missed=$((missed + 1))
    printf '%-31s = %s%s\n' "$1" "$2" "${3:+   (target $3: $verdict)}"
}
echo
if [[ -n $plain ]]; then
    work_vektor=$((ir[vektor] - ir[vektor_floor])) work_plain=$((ir[plain] - ir[plain_floor]))
    target "work          vektor / plain" "$(ratio $work_vektor $work_plain)" "<= 1.15" "100 * work_vektor <= 115 * work_plain"
fi
target "instructions  vektor / floor" "$(ratio "${ir[vektor]}" "${ir[vektor_floor]}")" "<= 5" "ir[vektor] <= 5 * ir[vektor_floor]"
target "instructions  vektor / sort -g" "$(ratio "${ir[vektor]}" "${ir[sort]}")" "< 1/6" "6 * ir[vektor] < ir[sort]"
if ((!only)); then
    target "wall (median) vektor / floor" "$(ratio "${median[vektor]}" "${median[vektor_floor]}" %.2f)"
    target "wall (median) vektor / sort -g" "$(ratio "${median[vektor]}" "${median[sort]}" %.2f)"
    target "peak memory   vektor - floor" "$((kib[vektor] - kib[vektor_floor])) KiB" "<= 1024 KiB" \
        "kib[vektor] - kib[vektor_floor] <= 1024"
fi
((missed == 0)) && echo "verdict: every target met" || { echo "verdict: $missed target(s) MISSED" && exit 1; }
