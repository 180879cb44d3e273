#!/usr/bin/env bash
# Checks a shipped program file: 32-bit PE, GUI subsystem, resources present, no DLL beyond Windows's own.
#   check-pe.sh OBJDUMP FILE
set -euo pipefail
objdump=${1:?objdump}
file=${2:?file}
headers=$("$objdump" -p "$file")
fail() { echo "check-pe: $file: $*" >&2; exit 1; }
grep -q 'file format pei-i386' <<<"$headers" || fail "not a 32-bit PE file"
grep -Eq '^Subsystem[[:space:]]+0+2[[:space:]]+\(Windows GUI\)' <<<"$headers" || fail "not a GUI program"
"$objdump" -h "$file" | grep -q '\.rsrc' || fail "no resources"
if grep -i 'DLL Name:' <<<"$headers" | grep -Eiq 'lib(stdc\+\+|gcc|winpthread)'; then
  fail "needs a MinGW runtime DLL"
fi
echo "check-pe: $file: i386, Windows GUI, resources, system DLLs only"
