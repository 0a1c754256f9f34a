#!/usr/bin/env bash
# The Wine prefix of one test run, made once for both Windows builds.
#   prefix.sh start [BUILD_DIR LOADER]...   checks that each build's loader
#       starts (else that build's tests skip, saying why), then makes a
#       fresh prefix and leaves its server running
#   prefix.sh stop    ends the prefix's server and the processes under it
# Everything Wine prints here goes to a log file and never to CTest's pipe:
# the server and the processes it keeps (services.exe and the like) inherit
# the descriptors of whoever started them, and CTest would wait for them.
source "$(dirname "$0")/common.sh"

# The prefix is a 64-bit one, made by the 64-bit loader (natively on an
# x86-64 machine); it runs the 32-bit programs as well.
wineboot=$VEKTOR_WINEBOOT wineserver=$VEKTOR_WINESERVER log=$VEKTOR_WIN_DIR/wineprefix.log
# Seconds the server stays up after the last program has left: long enough
# to bridge the gaps between cases, short enough to go away by itself when
# the cleanup never runs.
readonly linger=300
show_log() { echo "--- $log (last 40 lines)" && tail -n 40 "$log"; }
# new_prefix: no server, an empty prefix and an empty log.
new_prefix() {
    "$wineserver" -k >/dev/null 2>&1
    rm -rf "$WINEPREFIX"
    mkdir -p "$WINEPREFIX" || fail "cannot make $WINEPREFIX"
    : >"$log"
}

# check_loader BUILD_DIR LOADER: the build's tests can run where its loader
# starts; where it cannot, their marker says why.
check_loader() {
    local marker=$1/wine-unusable.txt version hint=
    mkdir -p "$1" && rm -f "$marker"
    if version=$("$2" --version 2>&1 </dev/null); then
        echo "$2: $version"
        return 0
    fi
    [[ $version == *"Exec format error"* ]] &&
        hint=" (this kernel runs no 32-bit programs; .ci/windows-deps.sh hands them to qemu-user)"
    echo "wine cannot start here: ${version//$'\n'/ }$hint" | tee "$marker"
    return 1
}

start() {
    local usable=0
    while (($# >= 2)); do
        check_loader "$1" "$2" && usable=1
        shift 2
    done
    ((usable)) || skip "no build's Wine loader starts here (above)"

    new_prefix
    echo "prefix $WINEPREFIX"

    # One server for the whole run: the processes that Wine keeps beside a
    # program (services.exe, the desktop, device drivers) start once, here,
    # and not in the middle of a case.  The 64-bit loader makes it natively;
    # a wineboot that fails all the same (a prefix left half made) or hangs
    # is made afresh, at most four times.
    local t0=$SECONDS attempt status
    for attempt in 1 2 3 4; do
        "$wineserver" -p"$linger" >>"$log" 2>&1 </dev/null || { show_log; fail "cannot start wineserver"; }
        timeout 300 "$wineboot" wineboot --init >>"$log" 2>&1 </dev/null
        status=$?
        ((status != 0 && attempt < 4)) || break
        echo "attempt $attempt: wineboot ended with status $status; the prefix is made again"
        mv "$log" "$log.$attempt"
        new_prefix
    done
    ((status == 0)) || { show_log; fail "wineboot --init ended with status $status"; }
    echo "prefix created in $((SECONDS - t0)) s"
}

case ${1:-} in
    start) start "${@:2}" ;;
    stop)
        "$wineserver" -k >/dev/null 2>&1
        echo "prefix server stopped"
        ;;
    *) fail "usage: prefix.sh start [BUILD_DIR LOADER]... | stop" ;;
esac
