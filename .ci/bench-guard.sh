#!/usr/bin/env bash
# The instruction guard: the release build (preset release, the hardened
# static PIE that users run) measured as bench/whole_process.sh measures it,
# instruction counts only (callgrind, one run of each program; no wall
# time), on both of the script's inputs, beside a plain build of the same
# source (-DVEKTOR_HARDEN=OFF, in build-release-plain).  For each input it
# prints the counts, the three figures and their verdicts, then the rows of
# bench/README.md's table of instructions as this tree gives them, and
# whether the document's are the same; it fails when a target is missed:
#
#   work of the release build (its instructions less those of its floor,
#   bench/floor.c built the same way)       <= 1.15 x the plain build's work
#   instructions of the release build       <= 5 x its floor's
#   instructions of the release build       <  1/6 of sort -g's
#
# A count is not a time: the same binary on the same kind of processor gives
# nearly the same figure every run.  It grows with the environment, which a
# static program's start-up walks (in vektor and in its floor alike, about
# 550 instructions a variable), so the guard does not measure in the
# environment it inherits: it runs the three programs with PATH alone
# (MINIMAL_ENV=1), the strictest case, where both lose the same start-up
# cost and the ratio to the floor is highest.  Its verdict is then the same
# whatever environment CI has; a larger one only lowers that ratio.
#
# Installs what a fresh Debian machine lacks for this (needs root, as CI is).
set -euo pipefail
cd "$(dirname "$0")/.."
export DEBIAN_FRONTEND=noninteractive

script_name=bench-guard
. tools/lib.sh
install_missing bench-guard "${needs_guard[@]}"

say "building the release build and a plain one"
cmake --preset release
cmake --build --preset release -j "$(nproc)" --target vektor
cmake --preset release -B build-release-plain -DVEKTOR_HARDEN=OFF
cmake --build build-release-plain -j "$(nproc)" --target vektor

missed=() rows=()
for input in three ten; do
    say "instructions, input $input, PATH only"
    out=$(MINIMAL_ENV=1 bench/whole_process.sh --instructions-only --input="$input" \
        --plain=build-release-plain/vektor build-release/vektor) || missed+=("$input")
    printf '%s\n' "$out" | grep -v '^row: '
    mapfile -t -O "${#rows[@]}" rows < <(sed -n 's/^row: //p' <<<"$out")
done

# The table of bench/README.md as this tree gives it.  A change of the
# program moves its counts; the document names the commit it was measured
# on, so that a difference here is a note, not a failure.
say "bench/README.md's table of instructions, as this tree gives it"
printf '%s\n' "${rows[@]}"
# sort -g's count moves by a few instructions from run to run (its dynamic
# loader), so its two columns are left out of the comparison.
without_sort() { awk -F'|' -v OFS='|' '{ $9 = $10 = ""; print }'; }
stale=0
for row in "${rows[@]}"; do
    without_sort <bench/README.md | grep -qxF -- "$(without_sort <<<"$row")" || stale=$((stale + 1))
done
if ((stale)); then
    echo "bench-guard: $stale of these rows differ from bench/README.md's, which gives the figures of an earlier commit"
else
    echo "bench-guard: bench/README.md gives these figures"
fi

if ((${#missed[@]} > 0)); then
    fail "a target is missed on the input ${missed[*]} (above)"
fi
echo "bench-guard: every instruction target met on both inputs"
