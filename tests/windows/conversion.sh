#!/usr/bin/env bash
# Runs conversion_test.exe, built with the Windows platform layer, under Wine:
# a code-page conversion into too small a buffer keeps the characters that fit.
#   conversion.sh EXE
# Not set -e: each command that can fail is followed by the fail or skip
# that says what it means here.
set -uo pipefail
source "$(dirname "$0")/common.sh"
skip_unless_usable

exe=$1
[[ -f $exe ]] || fail "conversion_test.exe was not built ($exe)"
# Its output goes to a file, not to CTest's pipe: a wineserver that this run
# starts outlives it and would hold the pipe open until the test times out.
out=$VEKTOR_WIN_DIR/conversion.out
timeout 120 "$VEKTOR_WINE" "$exe" </dev/null >"$out" 2>&1
status=$?
cat "$out"
((status != 124)) || fail "conversion_test.exe did not end within 120 s"
((status == 0)) || fail "conversion_test.exe ended with status $status"
