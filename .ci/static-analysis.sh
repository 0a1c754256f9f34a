#!/usr/bin/env bash
# Static analysis of src/: clang-tidy 14 with the checks that .clang-tidy
# names, and cppcheck, each on two configurations, so that the code of both
# arithmetics is read:
#
#   x87        the default build of this machine (the x87 long double)
#   software   VEKTOR_EXTENDED=software (the software extended type)
#
# Each configuration is configured without its tests (so without GoogleTest)
# and with CMAKE_EXPORT_COMPILE_COMMANDS=ON; both tools read the compile
# commands of that build, so they see the same defines and options as the
# compiler.  Nothing is built.  Any finding fails the script, after both
# configurations have run.  A finding that is not a fault is suppressed on
# its own line, with the reason: NOLINT(check) for clang-tidy,
# cppcheck-suppress for cppcheck.
#
# cppcheck runs with --enable=warning,style,performance,portability, less
# useStlAlgorithm (the advice to write a loop as an algorithm: taste, not a
# fault).  The Windows platform file is only compiled by the Windows build;
# cppcheck reads it on its own, with _WIN32 defined.
#
# Installs what a fresh Debian machine lacks for this (needs root, as CI is).
#
#   STATIC_ANALYSIS_WORK  where the build trees go (default: a new directory
#                         under /tmp)
#   JOBS                  parallel jobs (default: the number of CPUs)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
export DEBIAN_FRONTEND=noninteractive

script_name=static-analysis
. tools/lib.sh
install_missing static-analysis "${needs_analysis[@]}"

jobs=${JOBS:-$(nproc)}
work=${STATIC_ANALYSIS_WORK:-$(mktemp -d /tmp/vektor-static-analysis.XXXXXX)}
mkdir -p "$work"

cppcheck_options=(--enable=warning,style,performance,portability --suppress=useStlAlgorithm --inline-suppr
    --std=c++20 --error-exitcode=1 --quiet -j "$jobs")

# analyse NAME PRESET: configures the preset's build without tests into
# $work/NAME and runs both tools on every source file of its compile commands.
# Without link-time optimisation, whose flags clang does not know and which
# changes nothing in what the sources say.
analyse() {
    local name=$1 preset=$2
    local dir=$work/$name
    say "$name: configure"
    if ! cmake -S "$root" --preset "$preset" -B "$dir" -DBUILD_TESTING=OFF -DVEKTOR_LTO=OFF -DCMAKE_EXPORT_COMPILE_COMMANDS=ON \
        >"$dir.configure.log" 2>&1; then
        cat "$dir.configure.log"
        problem "$name: configure"
        return
    fi
    local files
    mapfile -t files < <(sed -n 's/^ *"file": "\(.*\)",\{0,1\}$/\1/p' "$dir/compile_commands.json" | LC_ALL=C sort -u)
    say "$name: clang-tidy on ${#files[@]} files"
    if ! printf '%s\n' "${files[@]}" |
        xargs -P "$jobs" -n 1 clang-tidy-14 -p "$dir" --quiet >"$dir.clang-tidy.log" 2>&1; then
        grep -v '^[0-9]* warnings\? generated\.$' "$dir.clang-tidy.log" || true
        problem "$name: clang-tidy"
    else
        echo "clang-tidy: clean"
    fi
    say "$name: cppcheck"
    if ! cppcheck "${cppcheck_options[@]}" --project="$dir/compile_commands.json" >"$dir.cppcheck.log" 2>&1; then
        cat "$dir.cppcheck.log"
        problem "$name: cppcheck"
    else
        echo "cppcheck: clean"
    fi
}

analyse x87 default
analyse software software

say "win32: cppcheck on src/platform/win32.cpp"
if ! cppcheck "${cppcheck_options[@]}" -D_WIN32 -DWIN32_LEAN_AND_MEAN -I src src/platform/win32.cpp \
    >"$work/win32.cppcheck.log" 2>&1; then
    cat "$work/win32.cppcheck.log"
    problem "win32: cppcheck"
else
    echo "cppcheck: clean"
fi

say "summary"
((${#problems[@]} == 0)) || echo "  logs: $work"
problems_end
echo "  clang-tidy and cppcheck clean on src/ in $((SECONDS - started))s"
