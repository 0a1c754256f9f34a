# shellcheck shell=bash
# Sourced first by each of the Windows builds' test scripts.  Their
# environment (tests/windows/CMakeLists.txt, or .ci/release-check.sh):
#   VEKTOR_WIN_DIR      the build's folder (the prefix's, for prefix.sh)
#   VEKTOR_WINE         the build's Wine loader
#   VEKTOR_SKIP_REASON  why the tests cannot run here, empty when they can
#   VEKTOR_WINEBOOT, VEKTOR_WINESERVER   the 64-bit loader and the server
#   WINEPREFIX, WINEARCH, WINEDEBUG, WINEDLLOVERRIDES
# Not set -e: each command that can fail is followed by the fail or skip
# (status 77, tools/lib.sh's) that says what it means here.
set -uo pipefail
script_name=windows-test
# shellcheck source=../../tools/lib.sh
. "$(dirname "${BASH_SOURCE[0]}")/../../tools/lib.sh"
[[ -z ${VEKTOR_SKIP_REASON:-} ]] || skip "$VEKTOR_SKIP_REASON"
readonly unusable_marker="$VEKTOR_WIN_DIR/wine-unusable.txt"

# Skips where the prefix set-up of this run found that the build's Wine
# loader cannot start here.
skip_unless_usable() {
    if [[ -f $unusable_marker ]]; then skip "$(cat "$unusable_marker")"; fi
}

# report_differences FILE CLASS MESSAGE MODULE [after-text]: the file ends
# with one failure report, three lines with CR LF:
#   Exception CLASS in module MODULE at XXXXXXXX.   (8 uppercase hex digits)
#   MESSAGE.                                        (any message when empty)
#   (the empty line)
# and nothing after it.  With after-text, other text may stand before the
# report on its first line.  Prints each difference, and fails when there is
# one.
report_differences() {
    local file=$1 class=$2 message=$3 module=$4 after=${5-} differences=0 first
    local -a lines
    differ() { echo "$*"; differences=$((differences + 1)); }
    mapfile -t lines < <(tail -n 3 "$file")
    first=${lines[0]:-}
    [[ -n $after && $first == *Exception\ * ]] && first="Exception ${first##*Exception }"
    [[ $first =~ ^Exception\ $class\ in\ module\ ${module//./\\.}\ at\ [0-9A-F]{8}\.$'\r'$ ]] ||
        differ "first report line is not 'Exception $class in module $module at XXXXXXXX.' with CR LF"
    if [[ -n $message && ${lines[1]:-} != "$message."$'\r' ]]; then
        differ "second report line is not '$message.' with CR LF"
    elif [[ -z $message && ! ${lines[1]:-} =~ ^[^$'\r']+\.$'\r'$ ]]; then
        differ "second report line is not a message with its period and CR LF"
    fi
    [[ ${lines[2]:-x} == $'\r' ]] || differ "the report does not end with an empty line"
    [[ ${#lines[@]} == 3 ]] || differ "the report has fewer than three lines"
    # Every byte of the report is accounted for: nothing follows it.
    [[ $(tail -c 2 "$file" | od -An -tx1 | tr -d ' \n') == 0d0a ]] || differ "the report does not end with CR LF"
    if ((differences > 0)); then
        echo "--- $file ($(wc -c <"$file") bytes)"
        od -An -c "$file" | tail -n 10
    fi
    ((differences == 0))
}
