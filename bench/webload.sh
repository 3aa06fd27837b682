#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# How soon the web page has its first field ready against a plain page of the
# same bytes, in Chromium, Firefox and WebKitGTK (bench/webload/load.py), on
# the page the web preset builds. Arguments go to load.py, for example
# --loads 15 (the default) or --engine firefox.
#
#   bash bench/webload.sh [ARGS]
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
bash scripts/install-deps.sh web
cmake --preset web >/dev/null
cmake --build --preset web >/dev/null
/usr/bin/python3 bench/webload/load.py --page build/web/web/love-predict.html "$@"
