#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Static analysis of our own C++ sources, whichever are checked in:
# clang-format with .clang-format, clang-tidy with .clang-tidy, and cppcheck
# at the warning level; and no at-spi role names in the end-to-end tests.
# Every tool has to report nothing. All of them run even when one fails, so a
# single run shows everything to fix.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/../.."
root=$(pwd)
jobs=$(nproc)
failed=()

# What is checked in (every file outside build/ in a tree without git).
mapfile -t sources < <(bash scripts/tree-files.sh '*.cpp' '*.h')
mapfile -t units < <(bash scripts/tree-files.sh '*.cpp')

echo "lint: clang-format on ${#sources[@]} files"
if ! clang-format --dry-run -Werror "${sources[@]}"; then
  failed+=(clang-format)
fi

# clang-tidy needs each file's compile command, from the build that compiles
# it: the dev build (built, for the headers Qt generates), the clang build of
# the fuzz target, and the MinGW cross build of the Windows program. The
# latter two only need configuring.
cmake --preset dev >/dev/null
cmake --build --preset dev
databases=(build/dev)
cmake -S fuzz -B build/fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ >/dev/null
databases+=(build/fuzz)
presets=$(cmake --list-presets=configure 2>/dev/null)
if grep -q '"windows"' <<<"$presets"; then
  cmake --preset windows >/dev/null
  databases+=(build/windows)
fi

# clang speaks for the MinGW compiler: its target, and the C++ and Windows
# headers of the MinGW g++ that the compile commands name (not gcc's own
# intrinsics headers, which clang brings itself).
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export windows_args="$work/windows-args"
: >"$windows_args"
if [ -f build/windows/compile_commands.json ]; then
  mingw_cxx=$(grep -m1 -o '"command": "[^ "]*' build/windows/compile_commands.json | cut -d'"' -f4)
  echo "--extra-arg-before=--target=x86_64-w64-mingw32" >>"$windows_args"
  "$mingw_cxx" -E -x c++ - -v </dev/null 2>&1 |
    sed -n '/^#include <...> search starts here:/,/^End of search list\./p' | sed '1d;$d' |
    while read -r dir; do
      case "$dir" in */lib/gcc/*/include | */lib/gcc/*/include-fixed) continue ;; esac
      echo "--extra-arg=-isystem$dir" >>"$windows_args"
    done
fi

# .clang-tidy names its checks one by one, so that a newer clang-tidy adds
# none by itself: no pattern but the leading "-*".
if git ls-files -z -- .clang-tidy '*/.clang-tidy' | xargs -0 awk '
    /^Checks:/ { on = 1; next }
    /^[A-Za-z]/ { on = 0 }
    on && /\*/ && !/^[[:space:]]*-\*,?[[:space:]]*$/ { print FILENAME ": " $0; found = 1 }
    END { exit !found }'; then
  echo "lint: name each clang-tidy check, not a pattern" >&2
  failed+=(clang-tidy)
fi

tidy_jobs="$work/tidy-jobs"
: >"$tidy_jobs"
unlinted=()
for unit in "${units[@]}"; do
  db=
  for candidate in "${databases[@]}"; do
    if grep -qF "\"file\": \"$root/$unit\"" "$candidate/compile_commands.json"; then
      db=$candidate
      break
    fi
  done
  if [ -z "$db" ]; then
    unlinted+=("$unit")
  else
    printf '%s %s\n' "$db" "$unit" >>"$tidy_jobs"
  fi
done

tidy_one() {
  local db=$1 unit=$2 out rc=0
  local extra=()
  if [ "$db" = build/windows ]; then mapfile -t extra <"$windows_args"; fi
  out=$(clang-tidy -p "$db" --quiet "${extra[@]}" "$unit" 2>&1) || rc=$?
  out=$(grep -Ev '^[0-9]+ warnings? (and [0-9]+ errors? )?generated\.$' <<<"$out" || true)
  if [ -n "$out" ]; then printf '%s\n' "$out"; fi
  return "$rc"
}
export -f tidy_one

echo "lint: clang-tidy on $(wc -l <"$tidy_jobs") files"
if ! xargs -P "$jobs" -L 1 bash -c 'tidy_one "$@"' _ <"$tidy_jobs"; then
  failed+=(clang-tidy)
fi
if [ ${#unlinted[@]} -gt 0 ]; then
  echo "lint: no build compiles ${unlinted[*]}, so clang-tidy cannot check it" >&2
  failed+=(clang-tidy)
fi

# cppcheck without the system or Qt headers (hence missingIncludeSystem), told
# about Qt, GoogleTest and Windows through its library files instead. The
# Windows sources are checked for the Win64 platform.
mapfile -t include_dirs < <(bash scripts/tree-files.sh '*.h' | xargs -n 1 dirname | sort -u)
cppcheck_common=(--enable=warning --error-exitcode=1 --std=c++20 --language=c++ --inline-suppr
  --suppress=missingIncludeSystem --quiet -j "$jobs"
  --template='{file}:{line}:{column}: {severity}: {message} [{id}]'
  "${include_dirs[@]/#/-I}")
# cppcheck 2.11 and later limit the analysis of branches unless told, and
# say so with an information line that fails the run: analyse them all, as
# cppcheck 2.10 does.
if bash scripts/has-option.sh cppcheck --check-level; then
  cppcheck_common+=(--check-level=exhaustive)
fi
mapfile -t windows_sources < <(printf '%s\n' "${sources[@]}" | grep '^win32/' || true)
mapfile -t other_sources < <(printf '%s\n' "${sources[@]}" | grep -v '^win32/' || true)
echo "lint: cppcheck on ${#sources[@]} files"
if [ ${#other_sources[@]} -gt 0 ] &&
  ! cppcheck "${cppcheck_common[@]}" --library=qt --library=googletest "${other_sources[@]}"; then
  failed+=(cppcheck)
fi
if [ ${#windows_sources[@]} -gt 0 ] &&
  ! cppcheck "${cppcheck_common[@]}" --library=windows --platform=win64 "${windows_sources[@]}"; then
  failed+=(cppcheck)
fi

# A reader that stops early at the end of a pipe (grep -q, -l or -m, head)
# makes the writer's next write fail with SIGPIPE, and pipefail makes that
# the pipe's status, now and then: read the whole output into a variable
# first. The check itself is tried against a writer that makes that race,
# beside the old form, which alone is marked as the race on purpose.
mapfile -t shell_files < <(bash scripts/tree-files.sh '*.sh' .ci/run)
early_reader='\|[[:space:]]*(grep([[:space:]]+-[^[:space:]]+)*[[:space:]]+(-[A-Za-z]*[qlLm]|--quiet|--silent|--max-count|--files-with)|head([[:space:]]|$|\)))'
early_pipes=
if [ ${#shell_files[@]} -gt 0 ]; then
  early_pipes=$(grep -nE "$early_reader" "${shell_files[@]}" || true)
  # Comments may name the shape; the old form in the reproduction is marked.
  early_pipes=$(grep -vE '^[^:]+:[0-9]+:[[:space:]]*#|# the race, on purpose$' <<<"$early_pipes" ||
    true)
fi
if [ -n "$early_pipes" ]; then
  printf '%s\n' "$early_pipes"
  echo "lint: a pipe into a reader that stops early fails at random under pipefail" >&2
  failed+=(pipes)
fi
if ! bash tests/lint/help-race.sh; then
  failed+=(pipes)
fi

# The end-to-end tests compare at-spi roles by pyatspi's constants: the
# role names differ between at-spi versions ("push button", "button").
if git grep -nE '\b(getRoleName|get_role_name)\(' -- '*.py'; then
  echo "lint: compare roles by pyatspi's constants (desktop.role_of), not by their names" >&2
  failed+=(role-names)
fi

if [ ${#failed[@]} -gt 0 ]; then
  echo "lint: FAILED: $(printf '%s\n' "${failed[@]}" | sort -u | tr '\n' ' ')" >&2
  exit 1
fi
echo "lint: clang-format, clang-tidy and cppcheck report nothing"
