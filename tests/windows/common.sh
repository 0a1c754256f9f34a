# shellcheck shell=bash
# Shared by the Windows builds' test scripts.  CTest sets, for one build
# (win32 or win64):
#   VEKTOR_WIN_DIR      the build's folder: its cross build, its Wine prefix
#                       and each of its cases' files live under it
#   VEKTOR_WINE         the wine launcher (wine64 for the 64-bit build)
#   VEKTOR_WINESERVER   the wineserver launcher
#   VEKTOR_SKIP_REASON  why the tests cannot run here, empty when they can
#   WINEPREFIX, WINEARCH, WINEDEBUG, WINEDLLOVERRIDES
# A test that cannot run here exits with 77, which CTest reports as skipped.

readonly skip_status=77
readonly unusable_marker="$VEKTOR_WIN_DIR/wine-unusable.txt"

skip() {
    echo "SKIPPED: $*"
    exit "$skip_status"
}

fail() {
    echo "FAILED: $*" >&2
    exit 1
}

# Skips when configuration found the tools missing, or when the prefix set-up
# of this run found that Wine cannot start programs on this machine.
skip_unless_usable() {
    if [[ -n ${VEKTOR_SKIP_REASON:-} ]]; then skip "$VEKTOR_SKIP_REASON"; fi
    if [[ -f $unusable_marker ]]; then skip "$(cat "$unusable_marker")"; fi
}
