#!/usr/bin/env bash
# Coverage of src/ by the whole test suite, as CI measures it: the default
# tests built with GCC's coverage counts (preset coverage), once with the
# x87 unit and once with the software extended type, and the two merged in
# one gcovr report of src/.  The Linux vektor writes its counts before it
# ends in that build (platform::ExitProcess), so the end-to-end and fault
# tests count as well as the unit tests.
#
# The x87 build also runs the tests of the 64-bit Windows build, which in
# this build is a coverage build as well: vektor.exe and platform_test.exe
# write their counts under Wine (drive Z: is the root of the file system),
# and src/platform/win32.cpp is measured with the rest.  The 32-bit Windows
# build runs the same source, more slowly, under an emulator; the package
# tests run the packaged release build: neither adds to the counts.  Where
# MinGW or Wine is missing, the Windows tests are skipped and the report
# says that win32.cpp was not measured.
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
    leave_out="^windows\.win32\.|$unmeasurable"
    if [ "$build" = build-coverage-software ]; then
        extended=software
        leave_out="^windows\.|$unmeasurable"
    fi
    cmake --preset coverage -B "$build" -DVEKTOR_EXTENDED="$extended" -DVEKTOR_WERROR=ON >/dev/null
    # Counts of an earlier run would add to this one's (and the listing of
    # the tests after the build would complain of those a rebuild made stale).
    [ -d "$build" ] && find "$build" -name '*.gcda' -delete
    cmake --build "$build" -j "$jobs"
    find "$build" -name '*.gcda' -delete
    ctest --test-dir "$build" --output-on-failure -LE package -E "$leave_out" -j "$jobs"
done

windows_counts=build-coverage/tests/windows/win64/build/CMakeFiles/vektor_platform.dir/src/platform/win32.cpp.gcda
if [ ! -f "$windows_counts" ]; then
    say "src/platform/win32.cpp is not measured: the Windows tests were skipped (see their reason above)"
fi

say "merged report of src/"
# A Wine prefix holds the drive Z:, a link to the root of the file system,
# which gcovr's search for counts must not follow.  Of the Windows build,
# only the platform layer counts: its other sources are those that the
# Linux builds measure, and a line that one build never ran carries no mark
# of which of its branches are exception paths, so merged they would add
# branches that cannot be taken.
gcovr --root . --filter 'src/' --exclude-directories '.*/wineprefix$' \
    --exclude-directories '.*/tests/windows/win[0-9]+/build/CMakeFiles/vektor(_core)?\.dir$' \
    --exclude-throw-branches --exclude-unreachable-branches \
    -j "$jobs" --txt --print-summary \
    --fail-under-line 100 --fail-under-branch 100 \
    "${builds[@]}"
say "done"
