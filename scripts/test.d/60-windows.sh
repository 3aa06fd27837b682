#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The native Windows program: cross-build love-predict.exe with MinGW-w64, make
# sure it needs nothing but DLLs that come with Windows, then test it end to
# end under Wine on Xvfb (win32/tests/run_e2e.py).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
cd "$root"
bash scripts/install-deps.sh windows

cmake --preset windows >/dev/null
cmake --build --preset windows

exe=build/windows/win32/love-predict.exe
probe=build/windows/win32/tests/love-predict-probe.exe
echo "love-predict.exe: $(stat -c %s "$exe") bytes"

# DLLs that every Windows since 7 ships in System32.
system_dlls=" advapi32.dll comctl32.dll comdlg32.dll gdi32.dll imm32.dll kernel32.dll msvcrt.dll"
system_dlls+=" ole32.dll oleaut32.dll shell32.dll shlwapi.dll user32.dll uxtheme.dll version.dll "
imports=$(x86_64-w64-mingw32-objdump -p "$exe" | sed -n 's/^[[:space:]]*DLL Name: //p' |
  tr '[:upper:]' '[:lower:]' | sort)
[ -n "$imports" ] || { echo "love-predict.exe: no import table found" >&2; exit 1; }
echo "love-predict.exe imports: $(echo $imports)"
foreign=()
for dll in $imports; do
  case "$system_dlls" in *" $dll "*) ;; *) foreign+=("$dll") ;; esac
done
if [ ${#foreign[@]} -ne 0 ]; then
  echo "love-predict.exe needs DLLs that Windows does not ship: ${foreign[*]}" >&2
  exit 1
fi

artifacts=build/windows/e2e
rm -rf "$artifacts"
/usr/bin/python3 win32/tests/run_e2e.py --exe "$exe" --probe "$probe" --artifacts "$artifacts"
