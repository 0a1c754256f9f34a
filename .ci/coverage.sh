#!/usr/bin/env bash
# Coverage of src/ by the whole test suite, as CI measures it: the default
# tests built with GCC's coverage counts (preset coverage), once with the
# x87 unit and once with the software extended type, and the two merged in
# one gcovr report of src/.  The Linux vektor writes its counts before it
# ends in that build (platform::ExitProcess), so the end-to-end and fault
# tests count as well as the unit tests.
#
# The Windows and package tests stay out: they run other executables (the
# Windows build under Wine, the packaged release build), which add nothing
# to the counts of this build's src/.  src/platform/win32.cpp is not
# compiled here and is left out of the report.
#
# Fails when the lines or branches of src/ fall below 100%, after gcovr's
# exclusion of the branches of exceptions and of branches the compiler
# marks unreachable, and the exclusions marked in the code (GCOVR_EXCL_*,
# each with its reason).  Installs gcovr where it lacks (needs root, as CI
# is).
#
#   JOBS   parallel build and test jobs (default: the number of CPUs)
set -euo pipefail
cd "$(dirname "$0")/.."
script_name=coverage
. tools/lib.sh
install_missing coverage "${needs_coverage[@]}"
jobs=${JOBS:-$(nproc)}

# Under a file-size limit of 0 the counts cannot be written, and the coverage
# runtime's complaints would follow the failure report the test reads; the
# path it takes, a write error's code, other tests take too.
unmeasurable='^e2e\.FileSizeLimit\.'

builds=(build-coverage build-coverage-software)
for build in "${builds[@]}"; do
    say "$build"
    extended=auto
    [ "$build" = build-coverage-software ] && extended=software
    cmake --preset coverage -B "$build" -DVEKTOR_EXTENDED="$extended" -DVEKTOR_WERROR=ON >/dev/null
    # Counts of an earlier run would add to this one's (and the listing of
    # the tests after the build would complain of those a rebuild made stale).
    [ -d "$build" ] && find "$build" -name '*.gcda' -delete
    cmake --build "$build" -j "$jobs"
    find "$build" -name '*.gcda' -delete
    ctest --test-dir "$build" --output-on-failure -LE 'windows|package' -E "$unmeasurable" -j "$jobs"
done

say "merged report of src/"
gcovr --root . --filter 'src/' --exclude 'src/platform/win32\.cpp' \
    --exclude-throw-branches --exclude-unreachable-branches \
    -j "$jobs" --txt --print-summary \
    --fail-under-line 100 --fail-under-branch 100 \
    "${builds[@]}"
say "done"
