#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Validates AppStream metadata as strictly as appstreamcli can (--pedantic),
# with one exception: the project has no public home yet, so the metadata
# names no homepage (README, "Install"), and AppStream 1.0 warns about that
# (url-homepage-missing; 0.16 has no such check). Where the validator reports
# it, that one finding is lowered to a note, until there is an address to
# give; anything else it finds still fails.
#
#   validate-metainfo.sh FILE
#   validate-metainfo.sh --misses-homepage FILE   (status 0 if the validator
#                                                  reports the missing homepage)
set -euo pipefail
validate=(appstreamcli validate --pedantic --no-net --no-color)
misses_homepage() {
  local report
  report=$("${validate[@]}" "$1" 2>&1) || true
  grep -q '\burl-homepage-missing\b' <<<"$report"
}
if [ "${1:-}" = --misses-homepage ] && [ $# -eq 2 ]; then
  misses_homepage "$2"
  exit
fi
[ $# -eq 1 ] || { echo "usage: $0 [--misses-homepage] FILE" >&2; exit 2; }
if misses_homepage "$1"; then
  validate+=(--override=url-homepage-missing=info)
fi
exec "${validate[@]}" "$1"
