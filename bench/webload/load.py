#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""How soon love-predict.html has its first field ready, against a plain page
of the same bytes, in each browser engine that is here.

    load.py --page build/web/web/love-predict.html [--loads 15] [--engine NAME ...]

The plain page is the page itself with its script replaced by one that only
shows the window and puts the caret in the first field, padded to the same
length: the same markup, style, font, pictures and core bytes to read, none of
the work. Both get the same probe at the top of their head, let in by its
hash: it notes the time (from the navigation's start) of the first frame
after the first field has the focus with the window shown in which the Thai
font is loaded, so that the captions are drawn in it (a page that shows its
window before the font is in draws it with invisible text at first). Loads alternate
between the two, each in a new tab of one browser (in WebKit, in its one
window made blank first), after one load of each not counted; the medians,
their ratio and the spread are printed. The browsers are driven by the page
test's own drivers, web/tests/cdp.py and web/tests/w3c.py.
"""

import argparse
import base64
import hashlib
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..",
                                "web", "tests"))
import cdp  # noqa: E402
import w3c  # noqa: E402

PROBE = """
(() => {
  const seen = () => {
    const form = document.getElementById("Form1");
    return form && !form.hidden && document.activeElement &&
      document.activeElement.id === "Edit1";
  };
  const drawn = () => {
    if (document.fonts.check('11px "Loma"', "\u0e01")) {
      window.loveReady = performance.now();
    } else {
      requestAnimationFrame(drawn);
    }
  };
  document.addEventListener("focusin", () => {
    if (seen() && window.loveReady === undefined) {
      window.loveReady = null;
      requestAnimationFrame(drawn);
    }
  }, true);
})();
"""
PLAIN = """
"use strict";
document.getElementById("Form1").hidden = false;
document.getElementById("Edit1").focus();
"""
READY = "window.loveReady"


def sha256(text):
    return "'sha256-" + base64.b64encode(hashlib.sha256(text.encode()).digest()).decode() + "'"


def with_probe(page):
    page = page.replace("script-src ", f"script-src {sha256(PROBE)} ", 1)
    head = page.index("<head>") + len("<head>")
    return page[:head] + f"\n<script>{PROBE}</script>" + page[head:]


def plain_of(page):
    """The page with its own script (the last inline one) swapped for PLAIN,
    padded with a comment to the same byte count, and its hash swapped in
    the policy."""
    scripts = list(re.finditer(r"<script>(.*?)</script>", page, re.S))
    own = scripts[-1]
    text = own.group(1)
    padding = len(text.encode()) - len(PLAIN.encode()) - len("//\n")
    if padding < 0:
        raise SystemExit("load.py: the page's script is shorter than the plain one")
    plain = PLAIN + "//" + "x" * padding + "\n"
    page = page[:own.start(1)] + plain + page[own.end(1):]
    if sha256(text) not in page:
        raise SystemExit("load.py: the page's policy does not hold its script's hash")
    return page.replace(sha256(text), sha256(plain))


class Tabs:
    """Chromium over DevTools (cdp.py) or Firefox over WebDriver BiDi
    (w3c.py), headless: each load in a new tab, closed after it."""

    def __init__(self, name, browser, version):
        self.name, self.browser, self.version = name, browser, version

    def load(self, url):
        page = self.browser.new_page()
        try:
            page.navigate(url)
            return page.wait_for(READY, what="the first field")
        finally:
            page.close()

    def close(self):
        self.browser.close()


def chromium():
    browser = cdp.Browser()
    return Tabs("Chromium", browser, browser.version["product"])


def firefox():
    # The tests' quiet profile, and no first-run page or list updates either.
    browser = w3c.FirefoxBrowser(prefs={"browser.aboutwelcome.enabled": False,
                                        "browser.safebrowsing.update.enabled": False})
    return Tabs("Firefox", browser, f"Firefox {browser.version['product'].split('/', 1)[1]}")


class WebKit:
    """WebKitGTK's MiniBrowser through WebKitWebDriver (w3c.py), on a private
    Xvfb display: MiniBrowser has no headless mode. Every load is in the
    window the session opened with, made blank first so that the same
    address twice is a new load."""

    name = "WebKit"

    def __init__(self):
        self.log = tempfile.TemporaryFile()
        read_end, write_end = os.pipe()
        self.xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0",
                                      "1280x1024x24", "-nolisten", "tcp"],
                                     pass_fds=(write_end,), stdout=self.log, stderr=self.log)
        os.close(write_end)
        with os.fdopen(read_end) as f:
            display = f.readline().strip()  # written once the server is up
        try:
            self.browser = w3c.WebKitBrowser(env=dict(os.environ, DISPLAY=f":{display}"))
        except BaseException:
            self.stop_xvfb()
            raise
        self.version = f"WebKitGTK {self.browser.version['product'].split('/', 1)[1]}"
        self.page = self.browser.first_page()

    def load(self, url):
        self.page.navigate("about:blank")
        self.page.navigate(url)
        return self.page.wait_for(READY, what="the first field")

    def stop_xvfb(self):
        self.xvfb.terminate()
        self.xvfb.wait()

    def close(self):
        try:
            self.browser.close()
        finally:
            self.stop_xvfb()


ENGINES = {"chromium": chromium, "firefox": firefox, "webkit": WebKit}


def spread(values):
    q = statistics.quantiles(values, n=4)
    return f"median {statistics.median(values):6.2f} ms, quartiles {q[0]:.2f}-{q[2]:.2f}, " \
           f"range {min(values):.2f}-{max(values):.2f}"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--page", required=True)
    parser.add_argument("--loads", type=int, default=15)
    parser.add_argument("--engine", action="append", choices=sorted(ENGINES))
    args = parser.parse_args()
    with open(args.page, encoding="utf-8") as f:
        page = f.read()
    work = tempfile.mkdtemp(prefix="love-predict-load-")
    try:
        urls = {}
        for kind, text in (("page", with_probe(page)), ("plain", with_probe(plain_of(page)))):
            path = os.path.join(work, f"{kind}.html")
            with open(path, "w", encoding="utf-8") as f:
                f.write(text)
            urls[kind] = "file://" + path
        sizes = {kind: os.path.getsize(url[len("file://"):]) for kind, url in urls.items()}
        if sizes["page"] != sizes["plain"]:
            raise SystemExit(f"load.py: the pages differ in size: {sizes}")
        print(f"{os.path.basename(args.page)}: {len(page.encode())} bytes, {sizes['page']} "
              "with the probe, as the plain page; first field ready, ms from the start of "
              "the navigation")
        for name in args.engine or sorted(ENGINES):
            try:
                engine = ENGINES[name]()
            except (FileNotFoundError, OSError, RuntimeError) as e:
                print(f"{name}: not measured: {e}")
                continue
            try:
                times = {"page": [], "plain": []}
                for kind in ("plain", "page"):
                    engine.load(urls[kind])  # not counted: the browser's first of each
                for n in range(args.loads):
                    order = ("plain", "page") if n % 2 == 0 else ("page", "plain")
                    for kind in order:
                        times[kind].append(engine.load(urls[kind]))
                ratio = statistics.median(times["page"]) / statistics.median(times["plain"])
                print(f"{engine.name} ({engine.version}), {args.loads} loads of each:")
                print(f"  plain page: {spread(times['plain'])}")
                print(f"  the page:   {spread(times['page'])}")
                print(f"  ratio of the medians: {ratio:.3f}")
            finally:
                engine.close()
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
