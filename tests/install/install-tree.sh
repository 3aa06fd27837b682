#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs a build tree into a fresh prefix, as `cmake --install` does for a
# user, and checks the files that land there.
#
#   install-tree.sh BUILD_DIR CONFIG SOURCE_DIR VERSION
set -euo pipefail
[ $# -eq 4 ] || { echo "usage: $0 BUILD_DIR CONFIG SOURCE_DIR VERSION" >&2; exit 2; }
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$1" --config "$2" --prefix "$prefix" >/dev/null
# A user's install keeps the program in bin/, where their PATH looks.
/usr/bin/python3 "$here/check_installed.py" "$3" "$prefix" "$4" bin
