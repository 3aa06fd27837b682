#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Checks an ELF executable for the hardening Debian gives its packages:
#   PIE           ELF type DYN with the PIE flag in DT_FLAGS_1 (a plain shared
#                 library is DYN too, without the flag)
#   RELRO         a GNU_RELRO program header
#   BIND_NOW      DT_BIND_NOW, DF_BIND_NOW or DF_1_NOW: with RELRO, full RELRO
#   stack guard   an import of __stack_chk_fail
#   fortify       an import of a checked libc function (__*_chk, say
#                 __snprintf_chk). The compiler only emits one for a call
#                 whose buffer size it knows but cannot prove safe, so a
#                 program may be built with _FORTIFY_SOURCE and still have
#                 none: the probe beside this script makes sure it has one.
#
# usage: check-hardening.sh BINARY             every property must be present
#        check-hardening.sh --fortify-if-any BINARY
#                                              the same, but a binary without
#                                              a single checked call passes
#                                              the fortify check (the probe,
#                                              built with the same flags,
#                                              stands for it)
#        check-hardening.sh --expect-none BINARY
#                                              every property must be absent:
#                                              run on a build with all of it
#                                              switched off, it shows that each
#                                              check can fail
#
# With LOVE_HARDENING_SKIP set (to the reason) it checks nothing, says why and
# exits with 77, which CTest reports as a skip.
set -euo pipefail

if [ -n "${LOVE_HARDENING_SKIP-}" ]; then
  echo "check-hardening: skipped: $LOVE_HARDENING_SKIP"
  exit 77
fi

expect=all
fortify_required=1
case "${1-}" in
  --expect-none) expect=none; shift ;;
  --fortify-if-any) fortify_required=0; shift ;;
esac
[ $# -eq 1 ] || { echo "usage: $0 [--expect-none | --fortify-if-any] BINARY" >&2; exit 2; }
bin=$1
readelf=${READELF:-readelf}
[ -f "$bin" ] || { echo "check-hardening: no such file: $bin" >&2; exit 2; }
command -v "$readelf" >/dev/null || { echo "check-hardening: $readelf not found" >&2; exit 2; }

header=$("$readelf" -W --file-header "$bin")
segments=$("$readelf" -W --program-headers "$bin")
dynamic=$("$readelf" -W --dynamic "$bin")
# Both .dynsym and .symtab, so a static or unstripped binary is judged too.
symbols=$("$readelf" -W --syms "$bin" | awk '{ sub(/@.*/, "", $8); if ($8 != "") print $8 }' | sort -u)

has() { grep -Eq -- "$2" <<<"$1"; }

declare -A found
found[pie]=no
if has "$header" '^ *Type: +DYN ' && has "$dynamic" '\(FLAGS_1\).*\bPIE\b'; then found[pie]=yes; fi
found[relro]=no
if has "$segments" '^ *GNU_RELRO '; then found[relro]=yes; fi
found[bind_now]=no
if has "$dynamic" '\(BIND_NOW\)|\(FLAGS\).*\bBIND_NOW\b|\(FLAGS_1\).*\bNOW\b'; then
  found[bind_now]=yes
fi
found[stack_protector]=no
if has "$symbols" '^__stack_chk_fail$'; then found[stack_protector]=yes; fi
found[fortify]=no
fortified=$(grep -E '^__[A-Za-z0-9_]+_chk$' <<<"$symbols" | grep -Ev '^__stack_chk_' | tr '\n' ' ' || true)
fortified=${fortified% }
if [ -n "$fortified" ]; then found[fortify]=yes; fi

bad=0
for p in pie relro bind_now stack_protector fortify; do
  detail=
  [ "$p" = fortify ] && [ -n "$fortified" ] && detail=" ($fortified)"
  if [ "$p" = fortify ] && [ -z "$fortified" ] && [ "$fortify_required" -eq 0 ]; then
    printf '%-16s %s\n' "$p" "no checked call in this binary; not required here"
    continue
  fi
  printf '%-16s %s%s\n' "$p" "${found[$p]}" "$detail"
  if [ "$expect" = all ] && [ "${found[$p]}" = no ]; then bad=1; fi
  if [ "$expect" = none ] && [ "${found[$p]}" = yes ]; then bad=1; fi
done

if [ "$bad" -ne 0 ]; then
  if [ "$expect" = all ]; then
    echo "check-hardening: $bin is not fully hardened" >&2
  else
    echo "check-hardening: $bin was built without hardening, yet a check found it" >&2
  fi
  exit 1
fi
echo "check-hardening: $bin: every property $([ "$expect" = all ] && echo present || echo absent)"
