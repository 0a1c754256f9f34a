#!/usr/bin/env bash
# Checks that the C and C++ sources under src, tests, bench and fuzz are laid
# out as .clang-format says, with clang-format 14 (Debian 12's; others lay
# out some constructs differently), and shows what differs; --fix formats
# them in place.  It installs nothing: without clang-format 14 it names the
# package and stops.
set -euo pipefail
cd "$(dirname "$0")/.."

format=""
if command -v clang-format-14 >/dev/null; then
    format=clang-format-14
elif command -v clang-format >/dev/null && [[ $(clang-format --version) == *" version 14."* ]]; then
    format=clang-format
else
    echo "format: clang-format 14 is missing; install the Debian package clang-format-14" \
        "(apt-get install clang-format-14) and run this again" >&2
    exit 2
fi

mapfile -t files < <(find src tests bench fuzz -type f \( -name '*.c' -o -name '*.cpp' -o -name '*.h' \) | LC_ALL=C sort)
if [[ ${1-} == --fix ]]; then
    "$format" -i "${files[@]}"
    echo "format: formatted ${#files[@]} files"
    exit 0
fi
differ=()
for file in "${files[@]}"; do
    if ! "$format" --dry-run --Werror "$file" 2>/dev/null; then
        differ+=("$file")
        "$format" "$file" | diff -u --label "$file" --label "$file (formatted)" "$file" - || true
    fi
done
if ((${#differ[@]})); then
    printf 'format: %d of %d files differ from .clang-format (diffs above): %s\n' \
        "${#differ[@]}" "${#files[@]}" "${differ[*]}" >&2
    echo "format: bash .ci/format.sh --fix formats them in place" >&2
    exit 1
fi
echo "format: all ${#files[@]} files as .clang-format says"
