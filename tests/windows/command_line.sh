#!/usr/bin/env bash
# vektor.exe --help and --version under Wine, beside the Linux build: the
# same texts with LF line ends and status 0, except that the usage points a
# Windows user to the manual in the zip, vektor.txt, where the Linux build
# names its manual page.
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
grep -qx 'Manual: vektor.txt, beside vektor.exe' "$help" || {
    cat -v "$help"
    fail "vektor.exe --help does not point to vektor.txt"
}
! grep -q 'man vektor' "$help" || fail "vektor.exe --help points to man vektor"
# Everything else as on Linux, with the same LF line ends.
diff <(grep -v '^Manual: ' "$work/linux--help") <(grep -v '^Manual: ' "$help") ||
    fail "vektor.exe --help differs from the Linux build's beyond the manual line"
echo "vektor.exe --help names vektor.txt; --version: $(cat "$work/windows--version")"
