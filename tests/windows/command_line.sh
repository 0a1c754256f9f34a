#!/usr/bin/env bash
# vektor.exe --help and --version under Wine, beside the Linux build: the
# same texts with LF line ends and status 0, except that the usage speaks
# Windows alone: the end of input is Ctrl-Z then Enter, and the manual is
# the zip's vektor.txt, where the Linux build names Ctrl-D and its manual
# page.
#   command_line.sh LINUX_EXE WINDOWS_EXE
# Not set -e: each command that can fail is followed by the fail or skip
# that says what it means here.
set -uo pipefail
source "$(dirname "$0")/common.sh"
skip_unless_usable

linux_exe=$1 windows_exe=$2
[[ -x $linux_exe ]] || fail "the Linux build $linux_exe is missing"
[[ -f $windows_exe ]] || fail "vektor.exe was not built ($windows_exe)"
work=$VEKTOR_WIN_DIR/cases/command_line
rm -rf "$work" && mkdir -p "$work" || fail "cannot make $work"

for option in --help --version; do
    "$linux_exe" "$option" </dev/null >"$work/linux$option" 2>&1 || fail "the Linux build's $option failed"
    timeout 120 "$VEKTOR_WINE" "$windows_exe" "$option" </dev/null >"$work/windows$option" 2>"$work/windows$option.err"
    status=$?
    [[ $status == 0 ]] || fail "vektor.exe $option: status $status"
    [[ ! -s $work/windows$option.err ]] || fail "vektor.exe $option wrote to standard error: $(cat "$work/windows$option.err")"
done

cmp -s "$work/linux--version" "$work/windows--version" ||
    fail "vektor.exe --version printed '$(cat -v "$work/windows--version")', the Linux build '$(cat "$work/linux--version")'"

help=$work/windows--help
for line in 'Manual: vektor.txt, beside vektor.exe' \
    'End of input (Ctrl-Z then Enter, or a byte 26) makes each missing number 0.'; do
    grep -qxF "$line" "$help" || {
        cat -v "$help"
        fail "vektor.exe --help lacks the line '$line'"
    }
done
for word in 'man ' Ctrl-D Linux terminal; do
    ! grep -qF "$word" "$help" || fail "vektor.exe --help speaks of '$word', which a Windows user has not"
done
# Everything else as on Linux, with the same LF line ends.
system_lines='^(Manual: |End of input )'
diff <(grep -Ev "$system_lines" "$work/linux--help") <(grep -Ev "$system_lines" "$help") ||
    fail "vektor.exe --help differs from the Linux build's beyond the end of input and the manual"
echo "vektor.exe --help speaks Windows (Ctrl-Z, vektor.txt); --version: $(cat "$work/windows--version")"
