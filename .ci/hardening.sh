#!/usr/bin/env bash
# Reads built Linux executables of vektor and fails unless each carries the
# hardening that Debian's default build flags give its own packages:
#
#   static PIE   an ELF of type DYN with no program interpreter and the PIE
#                flag, so the kernel places it at a random address; where
#                tools/machines.txt says that the machine's C library has no
#                start files for a static PIE (pie "no"), a static executable
#                of type EXEC with no program interpreter, said to be so.
#                Either way a program interpreter fails the check: the
#                executable would need the machine's shared libraries
#   RELRO        a GNU_RELRO segment
#   BIND_NOW     BIND_NOW or NOW in the dynamic section (a static executable
#                that is not a PIE has none: it binds nothing at run time)
#   canary       the program's own functions call __stack_chk_fail
#                (-fstack-protector-strong), where the machine's compiler
#                has a stack protector at all (not on PA-RISC)
#   fortified    the program's own functions call the C library's checked
#                __*_chk functions (-D_FORTIFY_SOURCE)
#   CET          on x86, main starts with an endbr marker (-fcf-protection)
#
# The last three read the symbol table, so they need the executable before
# it is stripped; a stripped one gets the first three checks and a note.
#
#   .ci/hardening.sh [--stripped-ok] [--preset PRESET] EXECUTABLE...
#
# PRESET names the machine's line in tools/machines.txt (default: this
# machine's own, whose runner is "native").
# Needs readelf and objdump (binutils, and binutils-<triple> for another
# machine's executable; the cross compilers bring them).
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
if (($# == 0)); then
    echo "usage: .ci/hardening.sh [--stripped-ok] [--preset PRESET] EXECUTABLE..." >&2
    exit 2
fi
if [[ -z $preset ]]; then
    row=$(machine_field triple,pie,runner system=linux runner=native)
else
    row=$(machine_field triple,pie,runner system=linux preset="$preset")
fi
[[ -n $row ]] || fail "no Linux machine ${preset:-of this kind} in tools/machines.txt"
read -r triple static_pie runner <<<"$row"

failures=0

# Whether the machine's compiler refuses a stack protector: GCC has none
# for PA-RISC, whose stack grows upward (it warns, and -Werror refuses).
# Where the compiler is not installed, a missing canary is a failure.
has_stack_protector() {
    local triple=$1 compiler=g++
    [[ $runner == native ]] || compiler=$triple-g++
    command -v "$compiler" >/dev/null || return 0
    "$compiler" -Werror -fstack-protector-strong -x c++ -c -o /dev/null - <<<'int f();' 2>/dev/null
}

# An awk function that the programs below begin with: the value of a
# hexadecimal number.
# shellcheck disable=SC2016 # awk's own variables
awk_hex='
    function hex(text,    i, v) {
        v = 0
        text = tolower(text)
        for (i = 1; i <= length(text); i++) v = v * 16 + index("0123456789abcdef", substr(text, i, 1)) - 1
        return v
    }'

# "caller callee" for every direct call (or branch) out of a function of
# the program itself (main and the vektor namespace).  On MIPS a call loads
# its target from the global offset table: the table's word is read to name
# the target.
program_calls() {
    local binary=$1 objdump=$2 class=$3
    if [[ $triple == mips* ]]; then
        local gp width
        gp=$("${triple}-nm" "$binary" | awk '$3 == "_gp" { print $1 }')
        width=4
        [[ $class == ELF64 ]] && width=8
        # The words of the offset table, by address.
        local table
        table=$("$objdump" -s -j .got "$binary" | awk -v w="$width" "$awk_hex"'
            /^ [0-9a-f]+ / {
                address = hex($1)
                for (i = 2; i <= 5; i++) {
                    if (length($i) != 8 || $i ~ /[^0-9a-f]/) break
                    # little-endian 32-bit words
                    word = substr($i, 7, 2) substr($i, 5, 2) substr($i, 3, 2) substr($i, 1, 2)
                    words[sprintf("%.0f", address)] = word
                    address += 4
                }
            }
            END {
                for (k in words) {
                    if (w == 8) {
                        high = sprintf("%.0f", k + 4)
                        if ((k % 8) == 0 && (high in words)) print k, words[high] words[k]
                    } else {
                        print k, words[k]
                    }
                }
            }')
        local symbols
        symbols=$("${triple}-nm" "$binary" | awk '$2 ~ /^[TtWw]$/ { print $1, $3 }')
        "$objdump" -d --no-show-raw-insn "$binary" | awk -v gp="$gp" -v table="$table" -v symbols="$symbols" "$awk_hex"'
            BEGIN {
                gpv = hex(gp)
                n = split(table, lines, "\n")
                for (i = 1; i <= n; i++) { split(lines[i], f, " "); slot[f[1]] = sprintf("%.0f", hex(f[2])) }
                n = split(symbols, lines, "\n")
                for (i = 1; i <= n; i++) { split(lines[i], f, " "); name[sprintf("%.0f", hex(f[1]))] = f[2] }
            }
            /^[0-9a-f]+ <.*>:$/ { fn = $2; gsub(/[<>:]/, "", fn); next }
            fn == "main" || fn ~ /6vektor/ {
                if ($2 ~ /^l[wd]$/ && $3 ~ /^t9,-?[0-9]+\(gp\)$/) {
                    offset = $3; sub(/^t9,/, "", offset); sub(/\(gp\)$/, "", offset)
                    target = slot[sprintf("%.0f", gpv + offset)]
                    if (target in name) print fn, name[target]
                }
                if (match($0, /<[^>+]+(\+0x[0-9a-f]+)?>$/)) {
                    callee = substr($0, RSTART + 1, RLENGTH - 2); sub(/\+.*/, "", callee)
                    print fn, callee
                }
            }'
    elif [[ $triple == hppa-* ]]; then
        # On PA-RISC a call's line ends in its return register (",rp"), and a
        # call beyond a branch's reach goes to a stub that the linker puts
        # before the code (ldil L%target,r1 then be,n offset(sr4,r1)): the
        # stub's two words are read to name the callee.
        local symbols
        symbols=$("${triple}-nm" "$binary" | awk '$2 ~ /^[TtWw]$/ { print $1, $3 }')
        "$objdump" -d --no-show-raw-insn "$binary" | awk -v symbols="$symbols" "$awk_hex"'
            BEGIN {
                n = split(symbols, lines, "\n")
                for (i = 1; i <= n; i++) { split(lines[i], f, " "); name[sprintf("%.0f", hex(f[1]))] = f[2] }
            }
            /^[0-9a-f]+ <.*>:$/ { fn = $2; gsub(/[<>:]/, "", fn); high = ""; next }
            $2 == "be,n" && high != "" && $3 ~ /^[0-9a-f]+\(sr4,r1\)$/ {
                low = $3; sub(/\(.*/, "", low)
                stub[at] = sprintf("%.0f", high + hex(low))
            }
            { high = "" }
            $2 == "ldil" && $3 ~ /^L%[0-9a-f]+,r1$/ {
                at = $1; sub(/:$/, "", at); at = sprintf("%.0f", hex(at))
                high = $3; sub(/^L%/, "", high); sub(/,r1$/, "", high); high = hex(high)
            }
            fn == "main" || fn ~ /6vektor/ {
                if (match($0, /<[^>+]+(\+0x[0-9a-f]+)?>(,[a-z0-9]+)?$/)) {
                    callee = substr($0, RSTART + 1); sub(/>.*/, "", callee); sub(/\+.*/, "", callee)
                    calls++; caller[calls] = fn; target[calls] = sprintf("%.0f", hex($3)); named[calls] = callee
                }
            }
            END {
                for (i = 1; i <= calls; i++) {
                    t = target[i]
                    if ((t in stub) && (stub[t] in name)) print caller[i], name[stub[t]]
                    else print caller[i], named[i]
                }
            }'
    else
        "$objdump" -d --no-show-raw-insn "$binary" | awk '
            /^[0-9a-f]+ <.*>:$/ { fn = $2; gsub(/[<>:]/, "", fn); next }
            fn == "main" || fn ~ /6vektor/ {
                if (match($0, /<[^>+]+(\+0x[0-9a-f]+)?>$/)) {
                    callee = substr($0, RSTART + 1, RLENGTH - 2); sub(/\+.*/, "", callee)
                    print fn, callee
                }
            }'
    fi
}

check() {
    local binary=$1 header programs dynamic class objdump problems=() notes=()
    if ! header=$(readelf -h "$binary" 2>&1); then
        echo "hardening: $binary: not an ELF file" >&2
        failures=$((failures + 1))
        return
    fi
    programs=$(readelf -lW "$binary")
    dynamic=$(readelf -dW "$binary")
    class=$(sed -n 's/^ *Class: *//p' <<<"$header")
    local type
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
        notes+=(static)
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
    elif [[ " ${notes[*]} " == *" static "* ]] && ! grep -q '(NEEDED)\|(FLAGS' <<<"$dynamic"; then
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
    else
        objdump=objdump
        [[ $runner == native ]] || objdump=$triple-objdump
        if ! command -v "$objdump" >/dev/null; then
            problems+=("no $objdump to read it with (package binutils-${triple//_/-})")
        else
            local calls canary fortified
            calls=$(program_calls "$binary" "$objdump" "$class" | sort -u)
            canary=$(awk '$2 ~ /^__stack_chk_fail(_local)?$/ { print $1 }' <<<"$calls" | sort -u)
            fortified=$(awk '$2 ~ /^__[a-z0-9_]+_chk$/ && $2 !~ /stack_chk/ { print $2 }' <<<"$calls" | sort -u)
            if [[ -n $canary ]]; then
                echo "  canary: yes, in $(wc -l <<<"$canary") functions of the program"
            elif ! has_stack_protector "$triple"; then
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
                local first
                first=$("$objdump" -d --no-show-raw-insn "$binary" | awk '/^[0-9a-f]+ <main>:$/ { getline; print }')
                if [[ $first == *endbr* ]]; then
                    echo "  CET: yes (main starts with endbr)"
                else
                    problems+=("main does not start with endbr (-fcf-protection)")
                fi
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
if ((failures > 0)); then
    echo "hardening: $failures of $# executables lack hardening (above)" >&2
    exit 1
fi
echo "hardening: all $# executables hardened"
