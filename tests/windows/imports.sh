#!/usr/bin/env bash
# vektor.exe is a 32-bit console executable that loads no DLL beyond the
# ones every Windows system has: the C and C++ runtimes are linked in.
#   imports.sh OBJDUMP EXE
set -uo pipefail
source "$(dirname "$0")/common.sh"
if [[ -n ${VEKTOR_SKIP_REASON:-} ]]; then skip "$VEKTOR_SKIP_REASON"; fi

objdump=$1 exe=$2
[[ -f $exe ]] || fail "$exe was not built"
headers=$("$objdump" -p "$exe") || fail "$objdump cannot read $exe"
grep -q '^Magic.*010b' <<<"$headers" || fail "not a PE32 (32-bit) image"
grep -Eq '^Subsystem[[:space:]]+0+3[[:space:]]' <<<"$headers" || fail "not a console-subsystem executable"
dlls=$(sed -n 's/^[[:space:]]*DLL Name: //p' <<<"$headers" | tr '[:upper:]' '[:lower:]' | sort -u)
echo "imports: $(tr '\n' ' ' <<<"$dlls")"
unexpected=$(grep -vxE 'kernel32\.dll|msvcrt\.dll' <<<"$dlls")
[[ -z $unexpected ]] || fail "imports DLLs that a Windows system lacks: $unexpected"
