#!/usr/bin/env bash
# machines_shuffled.sh SOURCE_DIR WORK: the reader of the table of
# machines (cmake/machines.cmake) takes a field by its column's name: a copy
# of tools/machines.txt with its columns in reverse order and one more column
# gives the same fields and generated files.
set -euo pipefail
source_dir=$1 work=$2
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

# What the reader gives, from each table.
readings() {
    machine_field preset,system,debian,triple,runner,pie,note
    machine_field preset,package,release release!=no runner!=native
}
readings >"$work/original" 2>&1
VEKTOR_MACHINES=$work/machines.txt readings >"$work/shuffled" 2>&1
diff -u "$work/original" "$work/shuffled" || fail "the reader gives otherwise from the shuffled table"
grep -q $'^mingw-i686\twindows\twin32\t' "$work/original" || fail "the reader gave nothing: $(cat "$work/original")"
VEKTOR_MACHINES=$work/machines.txt bash "$source_dir/tools/machines-table" --check
echo "machines-shuffled: $(wc -l <"$work/original") lines read alike from both tables"
