#!/usr/bin/env bash
# Runs platform_test.exe, built with the Windows platform layer, under Wine:
# a code-page conversion into too small a buffer keeps the characters that
# fit, a code address is located in its module, and a processor fault
# reaches the fault handler, which ends the process.
#   platform.sh EXE
source "$(dirname "$0")/common.sh"
skip_unless_usable

exe=$1
[[ -f $exe ]] || fail "platform_test.exe was not built ($exe)"
# Its output goes to a file, not to CTest's pipe: a wineserver that this run
# starts outlives it and would hold the pipe open until the test times out.
out=$VEKTOR_WIN_DIR/platform.out

# run EXPECTED_STATUS [ARGUMENT]: one run of platform_test.exe.
run() {
    local expected=$1 what="platform_test.exe${2:+ $2}" status
    timeout 120 "$VEKTOR_WINE" "$exe" "${@:2}" </dev/null >"$out" 2>&1
    status=$?
    cat "$out"
    ((status != 124)) || fail "$what did not end within 120 s"
    ((status == expected)) || fail "$what ended with status $status, not $expected"
}

run 0
# 3 from its fault handler.
run 3 fault
# An access violation (C0000005); the 32-bit Wine under qemu's emulator is
# told of the faulting store as an illegal instruction (C000001D).
first=$(head -n 1 "$out" | tr -d '\r')
[[ $first == 'fault C0000005 in platform_test.exe' || $first == 'fault C000001D in platform_test.exe' ]] ||
    fail "the fault handler did not print the fault in platform_test.exe"
