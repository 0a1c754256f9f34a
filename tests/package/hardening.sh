#!/usr/bin/env bash
# hardening.sh EXE MAP PIE CANARY X86 READELF OBJDUMP, the test hardening
# (cmake/checks.cmake): the Linux vektor carries what Debian's default build
# flags give its packages (cmake/hardening.cmake).  A static PIE (type DYN,
# FLAGS_1 PIE) where PIE is yes (the machine's line of tools/machines.txt),
# else a static EXEC; never a program interpreter; RELRO, and BIND_NOW where
# there is a dynamic section.  The program's own code (not the C library's)
# calls __stack_chk_fail (where CANARY: the compiler has a stack protector
# for the machine) and a checked __*_chk function, as MAP, the link's
# cross-reference table, lists; on x86 (X86) main starts with endbr.
set -u
exe=$1 map=$2 pie=$3 canary=$4 x86=$5 readelf=$6 objdump=$7 problems=()
elf=$("$readelf" -hldW "$exe") || exit 1
type=$(sed -n 's/^ *Type: *\([A-Z]*\).*/\1/p' <<<"$elf")
if grep -q ' INTERP ' <<<"$elf"; then problems+=("dynamically linked (a program interpreter)")
elif [[ $pie == yes ]]; then
    [[ $type == DYN ]] && grep -q 'FLAGS_1.*PIE' <<<"$elf" || problems+=("not a static PIE (type $type)")
else
    [[ $type == EXEC ]] && ! grep -q '(NEEDED)' <<<"$elf" || problems+=("not a static executable (type $type)")
fi
grep -q ' GNU_RELRO ' <<<"$elf" || problems+=("no GNU_RELRO segment")
if ! grep -qE '\(FLAGS\).*BIND_NOW|\(FLAGS_1\).*NOW' <<<"$elf" && { [[ $type != EXEC ]] || grep -q '(FLAGS' <<<"$elf"; }; then
    problems+=("no BIND_NOW")
fi
# In the cross-reference table, the last part of the map (its heading is in
# the linker's language), a symbol's line names its definer and the lines
# below it the files that refer to it: the program's own are its objects and
# link-time units.  No other part has a line that starts with a symbol.
calls=$(awk '/^[^ ]/ { symbol = $1; next }
    symbol ~ /^__(stack_chk_fail(_local)?|.*_chk)$/ && $1 ~ /ltrans|\.cpp\.o|libvektor_/ { print symbol }' "$map" | sort -u)
echo "the program's calls: $(tr '\n' ' ' <<<"$calls")"
[[ $canary == 0 ]] || grep -q '^__stack_chk_fail' <<<"$calls" || problems+=("no call of __stack_chk_fail")
grep -v '^__stack_chk' <<<"$calls" | grep -q . || problems+=("no call of a fortified __*_chk function")
[[ $x86 == 0 || $("$objdump" -d --disassemble=main "$exe" | grep -m1 -A1 '<main>:') == *endbr* ]] ||
    problems+=("main does not start with endbr (-fcf-protection)")
echo "$exe: type $type, static PIE expected: $pie"
((${#problems[@]} == 0)) || { printf 'FAILED: %s\n' "${problems[@]}" && exit 1; }
echo "hardened: static (PIE: $pie), RELRO, BIND_NOW, canary (where the compiler has one), fortified calls"
