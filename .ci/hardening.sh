#!/usr/bin/env bash
# Reads built Linux executables of vektor and fails unless each carries the
# hardening that Debian's default build flags give its own packages
# (cmake/hardening.cmake):
#
#   static PIE  type DYN with the PIE flag and no program interpreter; where
#               tools/machines.txt says the machine's C library has no
#               static-PIE start files (pie "no"), a static executable of type
#               EXEC.  A program interpreter always fails: the executable
#               would need the machine's shared libraries
#   RELRO       a GNU_RELRO segment
#   BIND_NOW    in the dynamic section (a static non-PIE has none: it binds
#               nothing at run time)
#   canary      the program's own functions (main and namespace vektor) call
#               __stack_chk_fail, where the machine's compiler has a stack
#               protector at all (not on PA-RISC)
#   fortified   the program's own functions call checked __*_chk functions
#   CET         on x86, main starts with an endbr marker
#
# The last three read the symbol table: a stripped executable gets the first
# three and a note with --stripped-ok, a failure without.
#
#   .ci/hardening.sh [--stripped-ok] [--preset PRESET] EXECUTABLE...
#
# PRESET names the machine's line in tools/machines.txt (default: the one
# whose runner is "native").  Needs binutils (binutils-<triple> for another
# machine's executable; its cross compiler brings them).
#
# Not set -e: every executable is read and every lack is named before the
# script fails.
set -uo pipefail
script_name=hardening
. "$(dirname "$0")/../tools/lib.sh"

stripped_ok=0 preset=""
while (($#)); do
    case $1 in
    --stripped-ok) stripped_ok=1 ;;
    --preset) preset=${2:-} && shift ;;
    *) break ;;
    esac
    shift
done
(($#)) || { echo "usage: .ci/hardening.sh [--stripped-ok] [--preset PRESET] EXECUTABLE..." >&2 && exit 2; }
which=runner=native
[[ -z $preset ]] || which=preset=$preset
read -r triple static_pie runner < <(machine_field triple,pie,runner system=linux "$which")
[[ -n ${triple:-} ]] || fail "no Linux machine ${preset:-of this kind} in tools/machines.txt"
tool=$triple-
[[ $runner != native ]] || tool=""

# Whether the machine's compiler has a stack protector: GCC has none for
# PA-RISC, whose stack grows upward (it warns, and -Werror refuses).  Where
# the compiler is not installed, a missing canary is a failure.
has_stack_protector() {
    command -v "${tool}g++" >/dev/null || return 0
    "${tool}g++" -Werror -fstack-protector-strong -x c++ -c -o /dev/null - <<<'int f();' 2>/dev/null
}

# program_calls BINARY: "caller callee" for every direct call (or branch) out
# of a function of the program itself (main and the vektor namespace).
# Two machines hide the callee's name from objdump:
#   MIPS     a call loads its target from the global offset table (lw/ld
#            t9,OFFSET(gp)): the table's words name it (little-endian
#            machines only, as the table's are)
#   PA-RISC  a call beyond a branch's reach goes to a stub before the code
#            (ldil L%HIGH,r1 then be,n LOW(sr4,r1)): the stub's two words
#            name it, and the call's line ends in its return register
program_calls() {
    local binary=$1 gp="" got="" got_at=0 width=4 words
    if [[ $triple == mips* ]]; then
        gp=$("${tool}nm" "$binary" | awk '$3 == "_gp" { print $1 }')
        [[ $(readelf -h "$binary") != *ELF64* ]] || width=8
        got_at=$("${tool}objdump" -h "$binary" | awk '$2 == ".got" { print $4 }')
        words=$(mktemp)
        "${tool}objcopy" -O binary -j .got "$binary" "$words"
        got=$(od -An -v -tx$width -w$width "$words")
        rm -f "$words"
    fi
    # shellcheck disable=SC2016 # awk's own variables
    "${tool}objdump" -d --no-show-raw-insn "$binary" | awk -v gp="$gp" -v got="$got" -v got_at="$got_at" -v width=$width \
        -v symbols="$("${tool}nm" "$binary" | awk '$2 ~ /^[TtWw]$/ { print $1, $3 }')" '
        function hex(text,    i, v) {
            v = 0
            text = tolower(text)
            for (i = 1; i <= length(text); i++) v = v * 16 + index("0123456789abcdef", substr(text, i, 1)) - 1
            return v
        }
        function key(number) { return sprintf("%.0f", number) }
        BEGIN {
            n = split(symbols, lines, "\n")
            for (i = 1; i <= n; i++) { split(lines[i], f, " "); name[key(hex(f[1]))] = f[2] }
            n = split(got, lines, "\n")
            for (i = 1; i <= n; i++) { gsub(/ /, "", lines[i]); slot[key(hex(got_at) + (i - 1) * width)] = key(hex(lines[i])) }
        }
        /^[0-9a-f]+ <.*>:$/ { fn = $2; gsub(/[<>:]/, "", fn); high = ""; next }
        $2 == "be,n" && high != "" && $3 ~ /^[0-9a-f]+\(sr4,r1\)$/ { low = $3; sub(/\(.*/, "", low); stub[at] = key(high + hex(low)) }
        { high = "" }
        $2 == "ldil" && $3 ~ /^L%[0-9a-f]+,r1$/ {
            at = $1; sub(/:$/, "", at); at = key(hex(at))
            high = $3; sub(/^L%/, "", high); sub(/,r1$/, "", high); high = hex(high)
        }
        fn == "main" || fn ~ /6vektor/ {
            if ($2 ~ /^l[wd]$/ && $3 ~ /^t9,-?[0-9]+\(gp\)$/) {
                offset = $3; sub(/^t9,/, "", offset); sub(/\(gp\)$/, "", offset)
                loaded = slot[key(hex(gp) + offset)]
                if (loaded in name) print fn, name[loaded]
            }
            if (match($0, /<[^>+]+(\+0x[0-9a-f]+)?>(,[a-z0-9]+)?$/)) {
                callee = substr($0, RSTART + 1); sub(/>.*/, "", callee); sub(/\+.*/, "", callee)
                calls++; caller[calls] = fn; target[calls] = key(hex($3)); named[calls] = callee
            }
        }
        END {
            for (i = 1; i <= calls; i++) {
                t = target[i]
                print caller[i], ((t in stub) && (stub[t] in name)) ? name[stub[t]] : named[i]
            }
        }'
}

failures=0
check() {
    local binary=$1 header programs dynamic type static=0 problems=()
    if ! header=$(readelf -h "$binary" 2>&1); then
        echo "hardening: $binary: not an ELF file" >&2
        failures=$((failures + 1))
        return
    fi
    programs=$(readelf -lW "$binary") dynamic=$(readelf -dW "$binary")
    type=$(sed -n 's/^ *Type: *\([A-Z]*\).*/\1/p' <<<"$header")
    echo "hardening: $binary ($triple)"

    if grep -q ' INTERP ' <<<"$programs"; then
        problems+=("it is dynamically linked (it has a program interpreter)")
    elif [[ $static_pie == yes ]]; then
        if [[ $type == DYN ]] && grep -q 'FLAGS_1.*PIE' <<<"$dynamic"; then
            echo "  static PIE: yes (type DYN, no interpreter, FLAGS_1 PIE)"
        else
            problems+=("not a static PIE (type $type), which the $triple C library can make")
        fi
    elif [[ $type == EXEC ]] && ! grep -q '(NEEDED)' <<<"$dynamic"; then
        echo "  static PIE: no, static (type EXEC): the $triple C library has no static-PIE start files"
        static=1
    else
        problems+=("not a static executable (type $type), where tools/machines.txt expects one")
    fi
    if grep -q ' GNU_RELRO ' <<<"$programs"; then
        echo "  RELRO: yes (GNU_RELRO segment)"
    else
        problems+=("no GNU_RELRO segment")
    fi
    if grep -qE '\(FLAGS\).*BIND_NOW|\(FLAGS_1\).*NOW' <<<"$dynamic"; then
        echo "  BIND_NOW: yes"
    elif ((static)) && ! grep -q '(NEEDED)\|(FLAGS' <<<"$dynamic"; then
        echo "  BIND_NOW: not applicable (no dynamic section: nothing is bound at run time)"
    else
        problems+=("no BIND_NOW")
    fi

    if ! readelf -SW "$binary" | grep -q ' \.symtab '; then
        if ((stripped_ok)); then
            echo "  canary, fortified calls, CET: not readable, the executable is stripped"
        else
            problems+=("stripped: the canary and the fortified calls cannot be read")
        fi
    elif ! command -v "${tool}objdump" >/dev/null; then
        problems+=("no ${tool}objdump to read it with (package binutils${tool:+-${triple//_/-}})")
    else
        local calls canary fortified
        calls=$(program_calls "$binary" | sort -u)
        canary=$(awk '$2 ~ /^__stack_chk_fail(_local)?$/ { print $1 }' <<<"$calls" | sort -u)
        fortified=$(awk '$2 ~ /^__[a-z0-9_]+_chk$/ && $2 !~ /stack_chk/ { print $2 }' <<<"$calls" | sort -u)
        if [[ -n $canary ]]; then
            echo "  canary: yes, in $(wc -l <<<"$canary") functions of the program"
        elif ! has_stack_protector; then
            echo "  canary: not available (the $triple compiler has no stack protector for its machine)"
        else
            problems+=("no function of the program calls __stack_chk_fail")
        fi
        if [[ -n $fortified ]]; then
            echo "  fortified calls: yes ($(tr '\n' ' ' <<<"$fortified" | sed 's/ $//'))"
        else
            problems+=("no function of the program calls a checked __*_chk function")
        fi
        if [[ $triple == x86_64-linux-gnu || $triple == i686-linux-gnu ]]; then
            if [[ $("${tool}objdump" -d --no-show-raw-insn "$binary" | awk '/^[0-9a-f]+ <main>:$/ { getline; print }') == *endbr* ]]; then
                echo "  CET: yes (main starts with endbr)"
            else
                problems+=("main does not start with endbr (-fcf-protection)")
            fi
        fi
    fi
    if ((${#problems[@]} > 0)); then
        printf '  FAILED: %s\n' "${problems[@]}" >&2
        failures=$((failures + 1))
    fi
}

for binary in "$@"; do
    check "$binary"
done
((failures == 0)) || { echo "hardening: $failures of $# executables lack hardening (above)" >&2 && exit 1; }
echo "hardening: all $# executables hardened"
