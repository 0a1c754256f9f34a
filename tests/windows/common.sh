# shellcheck shell=bash
# Shared by the Windows builds' test scripts.  CTest sets, for one build
# (win32 or win64):
#   VEKTOR_WIN_DIR      the build's folder: its cross build and each of its
#                       cases' files live under it
#   VEKTOR_WINE         the wine launcher (wine64 for the 64-bit build)
#   VEKTOR_SKIP_REASON  why the tests cannot run here, empty when they can
# and for both builds and the prefix they share (prefix.sh, whose
# VEKTOR_WIN_DIR holds the prefix and its log):
#   VEKTOR_WINEBOOT     the 64-bit loader, which makes the (64-bit) prefix
#   VEKTOR_WINESERVER   the wineserver launcher
#   WINEPREFIX, WINEARCH, WINEDEBUG, WINEDLLOVERRIDES
# A test that cannot run here exits with 77, which CTest reports as skipped.

# fail and skip (status 77) are the scripts' library's.
script_name=windows-test
# shellcheck source=../../tools/lib.sh
. "$(dirname "${BASH_SOURCE[0]}")/../../tools/lib.sh"
readonly unusable_marker="$VEKTOR_WIN_DIR/wine-unusable.txt"

# Skips when configuration found the tools missing, or when the prefix set-up
# of this run found that the build's Wine loader cannot start here.
skip_unless_usable() {
    if [[ -n ${VEKTOR_SKIP_REASON:-} ]]; then skip "$VEKTOR_SKIP_REASON"; fi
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
    local file=$1 class=$2 message=$3 module=$4 after=${5-}
    local differences=0 first
    local -a lines
    mapfile -t lines < <(tail -n 3 "$file")
    first=${lines[0]:-}
    [[ -n $after && $first == *Exception\ * ]] && first="Exception ${first##*Exception }"
    if ! [[ $first =~ ^Exception\ $class\ in\ module\ ${module//./\\.}\ at\ [0-9A-F]{8}\.$'\r'$ ]]; then
        echo "first report line is not 'Exception $class in module $module at XXXXXXXX.' with CR LF"
        differences=$((differences + 1))
    fi
    if [[ -n $message && ${lines[1]:-} != "$message."$'\r' ]]; then
        echo "second report line is not '$message.' with CR LF"
        differences=$((differences + 1))
    elif [[ -z $message && ! ${lines[1]:-} =~ ^[^$'\r']+\.$'\r'$ ]]; then
        echo "second report line is not a message with its period and CR LF"
        differences=$((differences + 1))
    fi
    if [[ ${lines[2]:-x} != $'\r' ]]; then
        echo "the report does not end with an empty line"
        differences=$((differences + 1))
    fi
    if [[ ${#lines[@]} != 3 ]]; then
        echo "the report has fewer than three lines"
        differences=$((differences + 1))
    fi
    # Every byte of the report is accounted for: nothing follows it.
    if [[ $(tail -c 2 "$file" | od -An -tx1 | tr -d ' \n') != 0d0a ]]; then
        echo "the report does not end with CR LF"
        differences=$((differences + 1))
    fi
    if ((differences > 0)); then
        echo "--- $file ($(wc -c <"$file") bytes)"
        od -An -c "$file" | tail -n 10
    fi
    ((differences == 0))
}
