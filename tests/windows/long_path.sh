#!/usr/bin/env bash
# vektor.exe started from a folder whose path is longer than 260 characters
# (Z:\ and folders of 60, 60, 60 and 80 letters, 300 in all with the file's
# name) names its module by the bare file name in the failure report, as from
# any other folder: the system is asked for the whole path, however long.
#   long_path.sh WINDOWS_EXE
source "$(dirname "$0")/common.sh"
skip_unless_usable

windows_exe=$1
[[ -f $windows_exe ]] || fail "vektor.exe was not built ($windows_exe)"
work=$VEKTOR_WIN_DIR/cases/long_path
rm -rf "$work" && mkdir -p "$work" || fail "cannot make $work"
deep=$work
for letter_count in c:60 d:60 e:60 g:80; do
    deep+=/$(printf "${letter_count%%:*}%.0s" $(seq "${letter_count##*:}"))
done
mkdir -p "$deep" && cp "$windows_exe" "$deep/vektor.exe" || fail "cannot copy vektor.exe into $deep"
windows_path="Z:${deep//\//\\}\\vektor.exe"
((${#windows_path} >= 300)) || fail "the path $windows_path is only ${#windows_path} characters long"

# Started from the work folder: Wine cannot take a current folder that deep.
cd "$work" || fail "cannot enter $work"
printf 'abc\n' | timeout 120 "$VEKTOR_WINE" "$windows_path" >"$work/out" 2>"$work/err"
status=$?
[[ $status == 1 ]] || fail "vektor.exe from a path of ${#windows_path} characters: status $status, not 1"
report_differences "$work/err" EInOutError "Invalid numeric input" vektor.exe ||
    fail "vektor.exe from a path of ${#windows_path} characters does not name its module vektor.exe"
echo "vektor.exe from a path of ${#windows_path} characters names its module vektor.exe"
