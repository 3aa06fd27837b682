#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The web page: build love-predict.html with the web preset (the core compiled
# to WebAssembly by Emscripten, the script, the glyphs and a cut-down Thai font
# in one file), check its size, and test it end to end in headless Chromium
# with real key, mouse and touch events (web/tests/test_page.py); then its
# policy and the site folder: injected scripts refused, the site installable
# and working offline (web/tests/test_site.py).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
cd "$root"
bash scripts/install-deps.sh web

cmake --preset web >/dev/null
cmake --build --preset web

page=build/web/web/love-predict.html
cat "$page.sizes"
limit=100000
size=$(stat -c %s "$page")
if [ "$size" -gt "$limit" ]; then
  echo "love-predict.html is $size bytes, more than $limit" >&2
  exit 1
fi
for script in web/Core.js web/Unit1.js web/page_texts.js web/Install.js web/ServiceWorker.js \
    build/web/web/site/sw.js; do
  node --check "$script"
done

artifacts=build/web/e2e
rm -rf "$artifacts"
/usr/bin/python3 web/tests/test_page.py --page "$page" --artifacts "$artifacts"
/usr/bin/python3 web/tests/test_site.py --build build/web/web --artifacts "$artifacts/site"
