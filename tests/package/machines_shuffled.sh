#!/usr/bin/env bash
# Every reader of the table of machines takes a field by its column's name:
# a copy of tools/machines.txt with its columns in reverse order and one
# more column gives the scripts, the generated files and CMake the same.
#
#   bash machines_shuffled.sh SOURCE_DIR WORK CMAKE
set -euo pipefail
source_dir=$1 work=$2 cmake=$3
script_name=machines-shuffled
. "$source_dir/tools/lib.sh"
rm -rf "$work" && mkdir -p "$work"

awk -F '|' 'BEGIN { OFS = " | " }
    /^#/ { print; next }
    { line = (seen++ ? "x" : "extra"); for (i = NF; i >= 1; i--) line = line OFS $i; print line }' \
    "$machines_file" >"$work/machines.txt"
head -n "$(grep -c '^#' "$machines_file")" "$work/machines.txt" | cmp -s - <(grep '^#' "$machines_file") ||
    fail "the copy lost the table's comments"
[[ $(grep -v '^#' "$work/machines.txt" | head -n 1) == extra* ]] || fail "the copy's header does not lead with the new column"

# What each reader gives, from one table.
readings() {
    (
        . "$source_dir/tools/lib.sh"
        machine_field preset,note,pie system=linux
        machine_field preset,package,release release!=no runner!=native
    )
    "$cmake" -DSOURCE_DIR="$source_dir" -P "$work/read.cmake"
}
cat >"$work/read.cmake" <<'CMAKE'
include(${SOURCE_DIR}/cmake/machines.cmake)
vektor_machine_lines(lines)
foreach(line IN LISTS lines)
  vektor_machine_columns("${line}")
  message("${machine_preset} ${machine_system} ${machine_debian} ${machine_triple} ${machine_runner} ${machine_note}")
endforeach()
vektor_machine(mingw-i686)
message("${machine_triple} ${machine_package}")
CMAKE
readings >"$work/original" 2>&1
VEKTOR_MACHINES=$work/machines.txt readings >"$work/shuffled" 2>&1
diff -u "$work/original" "$work/shuffled" || fail "the readers give otherwise from the shuffled table"
grep -q 'mingw-i686 windows win32' "$work/original" || fail "CMake's reader gave nothing: $(cat "$work/original")"
VEKTOR_MACHINES=$work/machines.txt bash "$source_dir/tools/machines-table" --check
echo "machines-shuffled: $(wc -l <"$work/original") lines read alike from both tables"
