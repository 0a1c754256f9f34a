#!/usr/bin/env bash
# Static analysis of src/: clang-tidy 14 with the checks that .clang-tidy
# names, and cppcheck (less useStlAlgorithm, which is taste), each on the
# compile commands of two configurations, so that the code of both
# arithmetics is read with the compiler's own defines and options: "x87"
# (preset default) and "software" (VEKTOR_EXTENDED=software).  Each is only
# configured, without tests and without link-time optimisation, whose flags
# clang does not know.  cppcheck reads the Windows platform file on its own,
# with _WIN32 defined, and both tools the WebAssembly one.  Any finding fails
# the script, after all have run; a finding that is not a fault is
# suppressed on its line with the reason (NOLINT(check), cppcheck-suppress).
# Installs what a fresh machine lacks.
#
#   STATIC_ANALYSIS_WORK  where the build trees go (default: a new folder
#                         under /tmp)
#   JOBS                  parallel jobs (default: the number of CPUs)
set -euo pipefail
cd "$(dirname "$0")/.."
script_name=static-analysis
. tools/lib.sh
install_missing static-analysis "${needs_analysis[@]}"

jobs=${JOBS:-$(nproc)}
work=${STATIC_ANALYSIS_WORK:-$(mktemp -d /tmp/vektor-static-analysis.XXXXXX)}
mkdir -p "$work"
cppcheck=(cppcheck --enable=warning,style,performance,portability --suppress=useStlAlgorithm --inline-suppr
    --std=c++20 --error-exitcode=1 --quiet -j "$jobs")

# run NAME COMMAND...: the command with its output in a log, shown (less
# clang-tidy's counts of warnings in headers) and a problem when it fails.
run() {
    local name=$1 log=$work/${1//[^a-z0-9]/_}.log
    shift
    say "$name"
    "$@" >"$log" 2>&1 && echo "  clean" && return
    grep -v '^[0-9]* warnings\? generated\.$' "$log"
    problem "$name"
    return 1
}

for config in x87:default software:software; do
    name=${config%%:*} dir=$work/${config%%:*}
    run "$name configure" cmake -S . --preset "${config#*:}" -B "$dir" -DBUILD_TESTING=OFF -DVEKTOR_LTO=OFF \
        -DCMAKE_EXPORT_COMPILE_COMMANDS=ON || continue
    mapfile -t files < <(sed -n 's/^ *"file": "\(.*\)",\{0,1\}$/\1/p' "$dir/compile_commands.json" | LC_ALL=C sort -u)
    run "$name clang-tidy on ${#files[@]} files" xargs -a <(printf '%s\n' "${files[@]}") -P "$jobs" -n 1 \
        clang-tidy-14 -p "$dir" --quiet || :
    run "$name cppcheck" "${cppcheck[@]}" --project="$dir/compile_commands.json" || :
done
run "win32 cppcheck on src/platform/win32.cpp" "${cppcheck[@]}" -D_WIN32 -DWIN32_LEAN_AND_MEAN -I src src/platform/win32.cpp || :
# The WebAssembly platform file includes only the project's headers: both
# read it with this machine's compiler.
run "emscripten clang-tidy on src/platform/emscripten.cpp" \
    clang-tidy-14 --quiet src/platform/emscripten.cpp -- -std=c++20 -I src -D__EMSCRIPTEN__ || :
run "emscripten cppcheck on src/platform/emscripten.cpp" "${cppcheck[@]}" -D__EMSCRIPTEN__ -I src \
    src/platform/emscripten.cpp || :

say "summary"
((${#problems[@]} == 0)) || echo "  logs: $work"
problems_end
echo "  clang-tidy and cppcheck clean on src/ in $((SECONDS - started))s"
