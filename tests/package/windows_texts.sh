#!/usr/bin/env bash
# windows_texts.sh DIR: the text files of a Windows zip as a Windows reader
# meets them.  DIR (an unpacked zip, or the files a build renders for it)
# holds README.txt, LICENSE.txt and vektor.txt, each plain ASCII with CR LF
# line ends, for any Windows editor and code page; the manual (vektor.txt)
# and README.txt in Windows terms, with what a Windows reader needs.  Each
# problem is named, then the status is 1.  Not set -e: a grep's "not found"
# is an answer, not a failure.
set -u
failed=0
problem() { echo "windows texts: FAILED: $*" >&2 && failed=1; }
dir=${1:?usage: windows_texts.sh DIR}

# Terms of Linux alone, one a line: the text (fixed, case as written), a
# semicolon, and why a Windows reader cannot use it.
linux_only='echo $?;the exit status as a Linux shell shows it
/usr/share;a path of the Linux package
/usr/bin;a path of the Linux package
printf;a Linux shell command for the input
cat -v;a Linux shell command
man vektor;the Linux manual command
Ctrl-D;the end of input at a Linux terminal
Ctrl-V;the byte 26 at a Linux terminal
ulimit;a Linux shell limit
Linux error number;the error numbers of Linux
EPIPE;a Linux error name
in module vektor at;the module name of the Linux program
Wine;what a Windows user does not run
User Commands;the heading of a Unix manual page
VEKTOR(1);the name and section of a Unix manual page
character device;a Unix term, where Windows has the console'

# Terms that the manual must hold, the same way.
declare -A needs
needs[vektor.txt]='%ERRORLEVEL%;the exit status in a Command Prompt
$LASTEXITCODE;the exit status in PowerShell
type numbers.txt | vektor;a pipe in a Command Prompt
vektor < numbers.txt;a file as input in a Command Prompt
in module vektor.exe at;the module name of the Windows program
Ctrl-Z then Enter;the end of input at the console
README.txt;the other files of the zip
LICENSE.txt;the other files of the zip
Extract All;where Explorer unpacks the zip
"    1.0012345.67";the listing example whole, with its four leading blanks'

# Terms that README.txt must hold, the same way.
needs[README.txt]='Extract All;where Explorer unpacks the zip
inner;that the files are in the inner of two folders of one name
Ctrl-Z then Enter;the end of input at the console'

for name in README.txt LICENSE.txt vektor.txt; do
    file=$dir/$name
    [[ -s $file ]] || { problem "$name is missing or empty in $dir" && continue; }
    # Every line end a CR LF: no LF without its CR, no line without its end.
    line=$(grep -n -m 1 $'[^\r]$\|^$' "$file") && problem "$name has a line end without CR (line ${line%%:*})"
    [[ $(tail -c 2 "$file" | od -An -c | tr -d ' ') == '\r\n' ]] || problem "$name does not end with CR LF"
    line=$(LC_ALL=C grep -n -m 1 '[^[:print:][:space:]]' "$file") && problem "$name is not plain ASCII text (line ${line%%:*})"
    [[ $name == LICENSE.txt ]] && continue
    while IFS=';' read -r term why; do
        line=$(grep -nF -m 1 -- "$term" "$file") && problem "$name holds '$term', $why: $(tr -d '\r' <<<"$line")"
    done <<<"$linux_only"
    while IFS=';' read -r term why; do
        grep -qF -- "$term" "$file" || problem "$name lacks '$term', $why"
    done <<<"${needs[$name]}"
done
((failed == 0)) && echo "windows texts: README.txt, LICENSE.txt and vektor.txt in $dir are plain ASCII with CR LF, in Windows terms"
