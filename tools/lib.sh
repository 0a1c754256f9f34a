# shellcheck shell=bash
# The shell library of vektor's scripts (tools/ and the package tests):
# failing, skipping and the table of machines.  A script sets script_name
# (the word before its messages) before it sources this.

lib_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
: "${script_name:=vektor}"

# fail TEXT...: says why and ends the script with status 1.
fail() {
    echo "$script_name: FAILED: $*" >&2
    exit 1
}
# skip TEXT...: says what is missing and ends with status 77, which the
# tests' CTest properties report as skipped.
skip() {
    echo "SKIPPED: $*"
    exit 77
}

# tools/machines.txt, or the table that VEKTOR_MACHINES names; its one
# reader is cmake/machines.cmake.
machines_file=${VEKTOR_MACHINES:-$lib_root/tools/machines.txt}

# machine_field COLUMN[,COLUMN...] [COLUMN=REGEX | COLUMN!=REGEX ...]: those
# columns, separated by tabs, of each line whose fields match (or do not
# match) the regular expressions whole.
machine_field() {
    local IFS=,
    cmake -DCOLUMNS="$1" -DWHERE="${*:2}" -P "$lib_root/cmake/machines.cmake"
}

# project_version DIR: the version that DIR's CMakeLists.txt sets.
project_version() { sed -n 's/^project(vektor VERSION \([0-9.]*\) .*/\1/p' "$1/CMakeLists.txt"; }
