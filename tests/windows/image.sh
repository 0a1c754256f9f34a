#!/usr/bin/env bash
# vektor.exe is a console executable of the expected width that loads no DLL
# beyond the ones every Windows system has (the C and C++ runtimes are linked
# in), and that Windows may place at a random address (DYNAMIC_BASE, with
# HIGH_ENTROPY_VA on 64-bit) and keeps from running its data (NX_COMPAT).
#   image.sh OBJDUMP EXE BITS
# BITS is 32 (a PE32 image) or 64 (PE32+).  The release check runs it on the
# executables of the zips.
source "$(dirname "$0")/common.sh"

objdump=$1 exe=$2 bits=$3
[[ -f $exe ]] || fail "$exe was not built"
headers=$("$objdump" -p "$exe") || fail "$objdump cannot read $exe"
case $bits in
    32) magic=010b flags=(DYNAMIC_BASE NX_COMPAT) ;;
    64) magic=020b flags=(DYNAMIC_BASE NX_COMPAT HIGH_ENTROPY_VA) ;;
    *) fail "usage: image.sh OBJDUMP EXE 32|64" ;;
esac
grep -q "^Magic[[:space:]]*$magic" <<<"$headers" || fail "$exe is not a $bits-bit image (magic $magic)"
grep -Eq '^Subsystem[[:space:]]+0+3[[:space:]]' <<<"$headers" || fail "$exe is not a console-subsystem executable"

# objdump names each flag of DllCharacteristics on a line of its own.
characteristics=$(sed -n '/^DllCharacteristics/,/^[^[:space:]]/{/^[[:space:]]/p}' <<<"$headers" | tr -d '[:blank:]')
missing=()
for flag in "${flags[@]}"; do
    grep -qx "$flag" <<<"$characteristics" || missing+=("$flag")
done
((${#missing[@]} == 0)) || fail "$exe lacks ${missing[*]} (DllCharacteristics: $(grep '^DllCharacteristics' <<<"$headers"))"
echo "$(basename "$exe"), $bits-bit: $(tr '\n' ' ' <<<"$characteristics")"

dlls=$(sed -n 's/^[[:space:]]*DLL Name: //p' <<<"$headers" | tr '[:upper:]' '[:lower:]' | sort -u)
echo "imports: $(tr '\n' ' ' <<<"$dlls")"
unexpected=$(grep -vxE 'kernel32\.dll|msvcrt\.dll' <<<"$dlls")
[[ -z $unexpected ]] || fail "imports DLLs that a Windows system lacks: $unexpected"
