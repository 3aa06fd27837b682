#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The native Windows program: cross-build love-predict.exe with MinGW-w64, make
# sure it needs nothing but DLLs that come with Windows, carries its icon and
# version resource, and builds to the same bytes from another folder, then
# test it end to end under Wine on Xvfb (win32/tests/run_e2e.py).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
cd "$root"
bash scripts/install-deps.sh windows

# Whatever the builds take a date from, it is the last commit's (in a tree
# without git, the newest CHANGELOG.md entry's).
SOURCE_DATE_EPOCH=$(bash scripts/source-date-epoch.sh)
export SOURCE_DATE_EPOCH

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

/usr/bin/python3 win32/tests/check_exe.py "$exe" build/windows/win32/love-predict.ico \
  build/windows/win32/*-glyph-*.png

# The same sources in another folder, configured and built afresh (the exe
# alone), give the same exe.
again=$(mktemp -d)
trap 'rm -rf "$again"' EXIT
bash scripts/tree-files.sh -z | tar -cf - --null --ignore-failed-read -T - | tar -xf - -C "$again"
cmake --preset windows -S "$again" -B "$again/build" -DLOVE_BUILD_WIN32_TESTS=OFF >/dev/null
cmake --build "$again/build" --target love_predict_win32 >/dev/null
sums=$(sha256sum "$exe" "$again/build/win32/love-predict.exe")
echo "$sums"
if [ "$(echo "$sums" | awk '{print $1}' | sort -u | wc -l)" -ne 1 ]; then
  echo "love-predict.exe differs when built from another folder" >&2
  exit 1
fi

artifacts=build/windows/e2e
rm -rf "$artifacts"
/usr/bin/python3 win32/tests/run_e2e.py --exe "$exe" --probe "$probe" --artifacts "$artifacts"
