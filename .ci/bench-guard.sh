#!/usr/bin/env bash
# The instruction guard (bench/README.md, "Instructions of a whole run"): the
# release build and a plain one beside it (build-release-plain) measured by
# bench/whole_process.sh --instructions-only on both inputs; it fails when a
# target is missed, and says whether bench/README.md's table still gives
# this tree's rows.  The programs run with PATH alone (MINIMAL_ENV=1): a
# static program's start-up walks the environment, and the ratio to the
# floor is highest without it, so the verdict holds in any CI environment.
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
((${#missed[@]} == 0)) || fail "a target is missed on the input ${missed[*]} (above)"
echo "bench-guard: every instruction target met on both inputs"
