# shellcheck shell=bash
# The shell library of vektor's scripts (tools/, the package tests and the
# Windows tests), sourced by each: messages and failing, the table of
# machines, and the size-3 transcript.  A script sets script_name (the word
# before its messages) first.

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

# problem TEXT...: records a failure and goes on; problems_end, at the end,
# lists them and fails when there was one.
problems=()
problem() {
    echo "$script_name: FAILED: $*" >&2
    problems+=("$*")
}
problems_end() {
    if ((${#problems[@]} > 0)); then
        echo "$script_name: ${#problems[@]} problem(s):" >&2
        printf '  %s\n' "${problems[@]}" >&2
        exit 1
    fi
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

# --- Checks -----------------------------------------------------------------

# The size-3 dialogue, byte for byte, in the files that the end-to-end tests
# build in too.
transcript_in=$lib_root/tests/e2e/size3.in
transcript_out=$lib_root/tests/e2e/size3.out

# transcript DIR COMMAND...: the command, started in DIR/run and fed the
# size-3 input through a pipe, writes exactly its output, nothing on standard
# error, and ends with status 0.  Says what differs and returns 1 otherwise;
# the files stay in DIR.
transcript() {
    local dir=$1 status=0
    shift
    mkdir -p "$dir/run"
    cp "$transcript_out" "$dir/expected.out"
    (cd "$dir/run" && cat "$transcript_in" | "$@") >"$dir/actual.out" 2>"$dir/actual.err" || status=$?
    if ! cmp -s "$dir/expected.out" "$dir/actual.out"; then
        echo "expected:" && od -c "$dir/expected.out"
        echo "actual:" && od -c "$dir/actual.out" | head -n 20
        echo "$*: standard output is not the size-3 transcript (files in $dir)" >&2
        return 1
    elif [[ -s $dir/actual.err ]]; then
        cat "$dir/actual.err"
        echo "$*: wrote to standard error" >&2
        return 1
    elif ((status != 0)); then
        echo "$*: exit status $status, not 0" >&2
        return 1
    fi
    echo "  $*: the size-3 transcript, byte for byte, status 0"
}
