#!/usr/bin/env bash
# Runs conversion_test.exe, built with the Windows platform layer, under Wine:
# a code-page conversion into too small a buffer keeps the characters that fit.
#   conversion.sh EXE
set -uo pipefail
source "$(dirname "$0")/common.sh"
skip_unless_usable

exe=$1
[[ -f $exe ]] || fail "conversion_test.exe was not built ($exe)"
timeout 120 "$VEKTOR_WINE" "$exe"
status=$?
((status != 124)) || fail "conversion_test.exe did not end within 120 s"
((status == 0)) || fail "conversion_test.exe ended with status $status"
