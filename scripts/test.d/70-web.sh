#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The web page: build love-predict.html with the web preset (the core compiled
# to WebAssembly by Emscripten, the script, the glyphs and a cut-down Thai font
# in one file), check its size, and test it end to end with real key, mouse and
# touch events in Chromium, Firefox and WebKitGTK (web/tests/test_page.py); then
# its policy and the site folder: injected scripts refused, the site installable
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

# The page in each engine at once, each with its own log; a failure names
# its engine. WebKitGTK's MiniBrowser needs a display: a private Xvfb desktop.
artifacts=build/web/e2e
rm -rf "$artifacts"
mkdir -p "$artifacts"
# With them, the page heard with Orca in Chromium on a desktop of its own
# (test_orca_page.py waits for the machine's one Orca lock).
declare -A pids
for engine in chromium firefox webkit orca; do
  run=(/usr/bin/python3 web/tests/test_page.py --engine "$engine" --page "$page"
       --artifacts "$artifacts/$engine")
  case $engine in
    webkit) run=(bash tests/e2e/with-desktop.sh --size 1600x1200 -- "${run[@]}") ;;
    orca) run=(bash tests/e2e/with-desktop.sh --size 1280x900 -- /usr/bin/python3
                 web/tests/test_orca_page.py --page "$page" --artifacts "$artifacts/orca") ;;
  esac
  "${run[@]}" >"$artifacts/$engine.log" 2>&1 &
  pids[$engine]=$!
done
failed=()
for engine in chromium firefox webkit orca; do
  if ! wait "${pids[$engine]}"; then
    failed+=("$engine")
  fi
  grep -E '^(ok|FAIL|     |[a-z]+: |[^ ]+: «)' "$artifacts/$engine.log" || true
done
if [ ${#failed[@]} -gt 0 ]; then
  for engine in "${failed[@]}"; do
    echo "--- $engine: $artifacts/$engine.log" >&2
    tail -n 60 "$artifacts/$engine.log" >&2
  done
  echo "the page failed in: ${failed[*]}" >&2
  exit 1
fi
/usr/bin/python3 web/tests/test_site.py --build build/web/web --artifacts "$artifacts/site"
