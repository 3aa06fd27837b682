#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Whether a tool's --help names an option: status 0 if it does, 1 if it does
# not, 2 if the tool cannot say.
#
#   has-option.sh TOOL OPTION
#
# The whole help is read before it is searched: in `TOOL --help | grep -q`
# grep exits at its first match, the tool's next write of its help gets
# SIGPIPE, and under pipefail that makes the answer "no" (cppcheck 2.17
# writes its help in two writes).
set -euo pipefail
if [ $# -ne 2 ]; then
  echo "usage: $0 TOOL OPTION" >&2
  exit 2
fi
tool=$1
option=$2
if ! help=$("$tool" --help 2>&1); then
  echo "has-option: $tool --help failed" >&2
  exit 2
fi
grep -qF -e "$option" <<<"$help"
