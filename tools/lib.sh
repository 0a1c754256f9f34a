# shellcheck shell=bash
# The shell library of vektor's scripts (tools/ and the package tests),
# sourced by each: messages and failing, and the table of machines.  A
# script sets script_name (the word before its messages) first.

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

# --- The table of machines --------------------------------------------------
# tools/machines.txt, or the table that VEKTOR_MACHINES names: its first line
# that is not a comment names the columns, and the fields of every line are
# separated by "|".  Fields are taken by their column's name.
machines_file=${VEKTOR_MACHINES:-$lib_root/tools/machines.txt}

# machine_field COLUMN[,COLUMN...] [COLUMN=PATTERN | COLUMN!=PATTERN ...]:
# those columns, separated by tabs, of each line whose fields match (or do
# not match) the shell patterns.
machine_field() {
    local line field i want condition name value
    local -a fields columns=() wanted
    local -A at=()
    IFS=, read -r -a wanted <<<"$1"
    shift
    while IFS= read -r line; do
        [[ $line == '#'* || -z ${line// /} ]] && continue
        IFS='|' read -r -a fields <<<"$line"
        for i in "${!fields[@]}"; do
            field=${fields[$i]#"${fields[$i]%%[! ]*}"}
            fields[$i]=${field%"${field##*[! ]}"}
        done
        if ((${#columns[@]} == 0)); then
            columns=("${fields[@]}")
            for i in "${!columns[@]}"; do at[${columns[$i]}]=$i; done
            for want in "${wanted[@]}" "${@%%=*}"; do
                [[ -n ${at[${want%!}]+x} ]] || fail "no column '${want%!}' in $machines_file"
            done
            continue
        fi
        for condition in "$@"; do
            name=${condition%%=*} value=${condition#*=}
            field=${fields[${at[${name%!}]}]}
            # shellcheck disable=SC2053 # the value is a pattern
            if [[ $name == *! ]]; then [[ $field != $value ]]; else [[ $field == $value ]]; fi || continue 2
        done
        line=
        for want in "${wanted[@]}"; do line+=${line:+$'\t'}${fields[${at[$want]}]}; done
        printf '%s\n' "$line"
    done <"$machines_file"
}
