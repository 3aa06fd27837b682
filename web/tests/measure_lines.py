#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""The line-break figures of love-predict.html over every window width from
280 to 1280 px in steps of 10, in headless Chromium (cdp.py): for each of
the ten paragraphs, typed for as a user would, where its lines begin, judged
by the tests' own reading (tests/e2e/expected.py): listed words split, a lone
short last word, weak breaks and, per typesetter's rule, the breaks that
break it.

    measure_lines.py --page build/web/web/love-predict.html [--widths 280:1280:10]
"""

import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import test_page  # noqa: E402
from expected import RULED_JOINS, line_faults  # noqa: E402


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--page", required=True)
    parser.add_argument("--widths", default="280:1280:10", help="FIRST:LAST:STEP in px")
    args = parser.parse_args()
    first, last, step = (int(v) for v in args.widths.split(":"))
    run = test_page.Run(args.page, os.path.dirname(os.path.abspath(args.page)))
    print(f"browser: {run.browser.version['product']}", flush=True)
    total = {"shown": 0, "lines": 0, "splits": 0, "lone": 0, "weak": 0}
    ruled = {rule: 0 for rule in RULED_JOINS}
    places = set()
    try:
        for width in range(first, last + 1, step):
            page = run.open({"width": width, "height": 800, "deviceScaleFactor": 1,
                             "mobile": width < 600})
            for number in range(10):
                shown = test_page.predict_for(page, number)
                text = shown["memo"]
                starts = page.evaluate(test_page.LINES)["starts"]
                faults = line_faults(text, starts, test_page.THAI.word_starts(text))
                total["shown"] += 1
                total["lines"] += len(starts)
                for kind in ("splits", "lone", "weak"):
                    total[kind] += len(faults[kind])
                for rule, where in faults["ruled"].items():
                    ruled[rule] += len(where)
                    places.update(f"{rule}: {w}" for w in where)
            page.close()
            run.pages.clear()
    finally:
        run.close()
    for place in sorted(places):
        print(f"web: a rule broken at {place}")
    print(f"web {first}-{last} px: {total['shown']} paragraphs shown, {total['lines']} lines, "
          f"{total['splits']} split words, {total['lone']} lone short last words, "
          f"{total['weak']} weak breaks, {sum(ruled.values())} ruled breaks "
          f"({', '.join(f'{rule} {n}' for rule, n in ruled.items())})")
    return 0


if __name__ == "__main__":
    sys.exit(main())
