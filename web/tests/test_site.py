#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""The page's policy and the site folder, in headless Chromium over its
DevTools protocol (cdp.py).

    test_site.py --build build/web/web --artifacts DIR [-k NAME]

The site is served from a web server on 127.0.0.1 started here, which sends
each file the headers that headers.json (written by the build) says a server
should send. The expectations are this test's own: the manifest's names and
colours, what a blocked script leaves behind.
"""

import argparse
import base64
import functools
import hashlib
import http.server
import json
import os
import shutil
import sys
import tempfile
import threading
import time
import urllib.parse

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..",
                                "tests", "e2e"))
import cdp  # noqa: E402
from cases import Failure, check, run_cases  # noqa: E402
from expected import love_number, paragraph_fault  # noqa: E402

TITLE = "โปรแกรมทำนายความรักจากชื่อ"
SHORT_NAME = "ทำนายความรัก"
# First names that give each love number with the second name "x".
LOVE_NUMBER_NAMES = ["b", "a", "o", "oa", "ou", "e", "ea", "eo", "eoa", "eou"]
PHONE = {"width": 360, "height": 640, "deviceScaleFactor": 2, "mobile": True}
WINDOW_SHOWN = ("document.getElementById('Form1') && !document.getElementById('Form1').hidden"
                " && document.activeElement.id === 'Edit1'")


CASES = []


def case(function):
    CASES.append(function)
    return function


class SiteHandler(http.server.SimpleHTTPRequestHandler):
    """Serves the build folder with the headers headers.json gives."""

    headers_by_path = {}

    def wanted(self):
        path = urllib.parse.urlsplit(self.path).path.lstrip("/")
        return {**self.headers_by_path.get("*", {}), **self.headers_by_path.get(path, {})}

    def guess_type(self, path):
        return self.wanted().get("Content-Type") or super().guess_type(path)

    def end_headers(self):
        for name, value in self.wanted().items():
            if name != "Content-Type":
                self.send_header(name, value)
        super().end_headers()

    def log_message(self, *args):
        pass


class Server:
    def __init__(self, folder, headers):
        handler = type("Handler", (SiteHandler,), {"headers_by_path": headers})
        self.httpd = http.server.ThreadingHTTPServer(
            ("127.0.0.1", 0), functools.partial(handler, directory=folder))
        self.thread = threading.Thread(target=self.httpd.serve_forever, daemon=True)
        self.thread.start()
        self.url = f"http://127.0.0.1:{self.httpd.server_address[1]}/"

    def stop(self):
        if self.thread:
            self.httpd.shutdown()
            self.httpd.server_close()
            self.thread = None


class Run:
    def __init__(self, build, artifacts):
        self.build = os.path.abspath(build)
        self.artifacts = artifacts
        with open(os.path.join(self.build, "headers.json"), encoding="utf-8") as f:
            self.headers = json.load(f)
        self.browser = cdp.Browser()
        self.server = Server(self.build, self.headers)
        self.pages = []
        self.cleanup = []

    def open(self, url, metrics=PHONE, browser=None, shown=WINDOW_SHOWN):
        page = (browser or self.browser).new_page()
        self.pages.append(page)
        page.call("Emulation.setDeviceMetricsOverride", metrics)
        page.navigate(url)
        if shown:
            page.wait_for(shown, what=f"the window of {url}")
        return page

    def close(self):
        for page in self.pages:
            page.close()
        self.server.stop()
        self.browser.close()
        for path in self.cleanup:
            shutil.rmtree(path, ignore_errors=True)


def predict_every_paragraph(page, where):
    """Types the names of each love number as a user does (Enter walks on to
    the second field), presses Predict and reads the box."""
    for number, name in enumerate(LOVE_NUMBER_NAMES):
        check(love_number(name, "x") == number, f"{name!r} and 'x' do not give {number}")
        page.wait_for("document.activeElement.id === 'Edit1'", what="the focus on Edit1")
        page.type(name)
        page.key("Enter")
        page.wait_for("document.activeElement.id === 'Edit2'", what="the focus on Edit2")
        page.type("x")
        page.click("#BitBtn1")
        page.wait_for("document.getElementById('Memo1').textContent !== '' && "
                      "document.activeElement.id === 'Edit1'",
                      what=f"{where}: the paragraph for {number}")
        fault = paragraph_fault(page.evaluate("document.getElementById('Memo1').textContent"),
                                number)
        check(fault is None, f"{where}: for {name!r} and 'x' the box {fault}")


def screenshot(run, page, name):
    path = os.path.join(run.artifacts, name)
    page.screenshot(path)
    print(f"     screenshot {path}", flush=True)


# A script put into the page by whoever can change its text on the way, or
# what it shows: inline, as a handler attribute and as a data: address. None
# may run. The probe before them is this test's own, let in by its hash as
# the page's own scripts are: it counts what the policy refused and tries
# eval, which the policy refuses too.
PROBE = """
window.refused = [];
document.addEventListener("securitypolicyviolation", (event) => {
  window.refused.push(event.effectiveDirective);
});
window.evalRan = (() => { try { return eval("1") === 1; } catch (e) { return e.name; } })();
"""
INJECTED = ('<script>window.injected = "inline";</script>'
            '<img src="data:," alt="" onerror="window.injected = \'handler\'">'
            '<script src="data:text/javascript,window.injected=%22data%22"></script>')
# The effective directives of eval and those three, in any order.
REFUSED = ["script-src", "script-src-attr", "script-src-elem", "script-src-elem"]


def allow_probe(policy):
    digest = base64.b64encode(hashlib.sha256(PROBE.encode()).digest()).decode()
    check(policy.count("script-src ") == 1, "the page's policy has no single script-src")
    return policy.replace("script-src ", f"script-src 'sha256-{digest}' ", 1)


def with_injection(text):
    """The page's text as an attacker would leave it: the probe allowed by
    the policy (as the page's owner would), then the injected markup."""
    text = allow_probe(text)
    head_end = text.index("</head>")
    text = text[:head_end] + f"<script>{PROBE}</script>" + text[head_end:]
    body = text.index("<body>") + len("<body>")
    return text[:body] + INJECTED + text[body:]


def injected_scripts_are_refused(page, url, policies=1):
    """The check on one engine's page: it needs only navigate, evaluate and
    wait_for, which every engine's driver here has. Each of the page's
    policies refuses each script on its own."""
    page.navigate(url)
    page.wait_for(WINDOW_SHOWN, what=f"{url}: the window")
    page.wait_for(f"window.refused && window.refused.length >= {len(REFUSED) * policies}",
                  what=f"{url}: the policy to refuse the injected scripts")
    seen = page.evaluate("({refused: window.refused, injected: window.injected ?? null,"
                         " evalRan: window.evalRan})")
    check(sorted(seen["refused"]) == sorted(REFUSED * policies),
          f"{url}: the policies refused {seen['refused']}")
    check(seen["injected"] is None, f"{url}: the injected script ran ({seen['injected']})")
    check(seen["evalRan"] == "EvalError", f"{url}: eval gave {seen['evalRan']!r}")


@case
def the_policy_lets_in_the_page_alone(run):
    # Each of the page's policies: the single file from disk, and over the
    # web with the headers a server is told to send (the header's policy
    # and the page's own both hold).
    folder = tempfile.mkdtemp(prefix="love-predict-injected-")
    run.cleanup.append(folder)
    copies = {}
    for name in ("love-predict.html", "site/index.html"):
        with open(os.path.join(run.build, name), encoding="utf-8") as f:
            text = f.read()
        copy = os.path.join(folder, name.replace("/", "-"))
        with open(copy, "w", encoding="utf-8") as f:
            f.write(with_injection(text))
        copies[name] = copy
    headers = {"*": run.headers["*"], "site-index.html": dict(run.headers["site/index.html"])}
    header_policy = headers["site-index.html"]["Content-Security-Policy"]
    check("frame-ancestors 'none'" in header_policy, f"the header's policy: {header_policy}")
    headers["site-index.html"]["Content-Security-Policy"] = allow_probe(header_policy)
    server = Server(folder, headers)
    try:
        page = run.browser.new_page()
        run.pages.append(page)
        injected_scripts_are_refused(page, "file://" + copies["love-predict.html"])
        injected_scripts_are_refused(page, server.url + "site-index.html", policies=2)
        predict_every_paragraph(page, "under the policy, injected")
    finally:
        server.stop()
    # And the pages as built: nothing refused, nothing logged; the site's
    # page from disk, where it has no worker to register, as well.
    for url in ("file://" + os.path.join(run.build, "love-predict.html"),
                "file://" + os.path.join(run.build, "site", "index.html"),
                run.server.url + "site/"):
        page = run.open(url)
        if url.startswith("http"):
            page.wait_for("navigator.serviceWorker.controller !== null",
                          what="the service worker")
        else:
            check(page.evaluate("navigator.serviceWorker === undefined ||"
                                " navigator.serviceWorker.controller === null"),
                  f"{url}: a service worker from disk")
        errors = [text for level, text in page.console if level in ("error", "exception")]
        check(not errors, f"{url}: the page logged {errors}")


@case
def another_page_cannot_frame_it(run):
    # What the header adds to the page's own policy: no page of another site
    # may show it in a frame, where it could be laid under a decoy. The
    # framing page is on loopback too (another port, so another origin), as
    # the browser lets no public page frame a loopback address at all; the
    # site's icon, sent with the same headers but for the policy, is framed
    # beside it to show that framing as such works.
    folder = tempfile.mkdtemp(prefix="love-predict-framing-")
    run.cleanup.append(folder)
    page_url, icon_url = run.server.url + "site/", run.server.url + "site/icon-192.png"
    with open(os.path.join(folder, "framing.html"), "w", encoding="utf-8") as f:
        f.write(f'<iframe src="{page_url}"></iframe><iframe src="{icon_url}"></iframe>')
    other = Server(folder, {})
    outcome = {}
    requests = {}

    def on_event(message):
        method, params = message.get("method"), message.get("params", {})
        if params.get("type") != "Document":
            return
        if method == "Network.requestWillBeSent":
            requests[params["requestId"]] = params["request"]["url"]
        elif method == "Network.responseReceived" and \
                params["response"]["url"] in (page_url, icon_url):
            requests[params["requestId"]] = params["response"]["url"]
            outcome.setdefault(params["response"]["url"], "received")
        elif method == "Network.loadingFailed" and params["requestId"] in requests:
            outcome[requests[params["requestId"]]] = params["errorText"]
        elif method == "Network.loadingFinished" and params["requestId"] in requests:
            outcome.setdefault(requests[params["requestId"]], "loaded")

    try:
        page = run.browser.new_page()
        run.pages.append(page)
        run.browser.listen(on_event)
        page.navigate(other.url + "framing.html")
        deadline = time.monotonic() + run.browser.timeout
        # The framed document's own end comes to its frame's target, not
        # here: the icon is in once its response is, the page refused once
        # its load has failed.
        while outcome.get(page_url) in (None, "received") or icon_url not in outcome:
            check(time.monotonic() < deadline, f"the frames did not settle: {outcome}")
            time.sleep(0.05)
    finally:
        run.browser._listeners.remove(on_event)
        other.stop()
    check(outcome[page_url] == "net::ERR_BLOCKED_BY_RESPONSE",
          f"another site framed the page: {outcome[page_url]}")
    check(outcome[icon_url] in ("received", "loaded"),
          f"framing the icon gave {outcome[icon_url]}")


@case
def without_scripts_or_webassembly_the_page_says_what_it_needs(run):
    page = run.browser.new_page()
    run.pages.append(page)
    page.call("Emulation.setDeviceMetricsOverride", PHONE)
    page.call("Emulation.setScriptExecutionDisabled", {"value": True})
    page.navigate("file://" + os.path.join(run.build, "love-predict.html"))
    shown = page.evaluate("(() => { const p = document.querySelector('noscript p');"
                          " const r = p && p.getBoundingClientRect();"
                          " return p && {text: p.textContent, height: r.height,"
                          " form: document.getElementById('Form1').hidden}; })()")
    check(shown and shown["height"] > 0 and shown["form"],
          f"with scripts off the page shows {shown}")
    check("ต้องใช้ JavaScript" in shown["text"], f"with scripts off it says {shown['text']!r}")
    screenshot(run, page, "no-scripts-360.png")

    # A browser without WebAssembly: V8 without its compilers, as a user gets
    # who turns off JavaScript optimisation in the browser's settings.
    bare = cdp.Browser(extra_args=["--js-flags=--jitless"])
    try:
        for url in ("file://" + os.path.join(run.build, "love-predict.html"),
                    run.server.url + "site/"):
            page = run.open(url, browser=bare, shown="!document.getElementById('NeedsWasm')"
                            ".hidden")
            text = page.evaluate("document.getElementById('NeedsWasm').textContent")
            check("ต้องใช้ WebAssembly" in text, f"{url}: without WebAssembly it says {text!r}")
            check(page.evaluate("document.getElementById('Form1').hidden"),
                  f"{url}: without WebAssembly the window shows")
            check(page.evaluate("typeof WebAssembly") == "undefined",
                  "the browser has WebAssembly after all")
        screenshot(run, page, "no-webassembly-360.png")
    finally:
        bare.close()

    # A server whose policy lets the scripts in but not WebAssembly's
    # compiler: the window comes before the core is started, and goes when
    # it cannot be.
    headers = {"*": run.headers["*"], "site/index.html": dict(run.headers["site/index.html"])}
    policy = headers["site/index.html"]["Content-Security-Policy"]
    check("'wasm-unsafe-eval'" in policy, f"the header's policy: {policy}")
    headers["site/index.html"]["Content-Security-Policy"] = policy.replace(
        "'wasm-unsafe-eval'", "")
    server = Server(run.build, headers)
    try:
        page = run.open(server.url + "site/index.html",
                        shown="!document.getElementById('NeedsWasm').hidden")
        check(page.evaluate("document.getElementById('Form1').hidden"),
              "with WebAssembly refused by the server's policy the window stays")
    finally:
        server.stop()


def manifest_of(page):
    reply = page.call("Page.getAppManifest")
    check(not reply.get("errors"), f"the manifest has errors: {reply.get('errors')}")
    check(reply.get("url", "").endswith("/site/manifest.webmanifest"),
          f"the page names the manifest {reply.get('url')}")
    return json.loads(reply["data"])


def icon_pixels(run, name):
    """An icon's size and RGBA pixels, as the browser decodes the file the
    server sends."""
    page = run.open(run.server.url + "site/" + name, shown="document.images[0] &&"
                    " document.images[0].complete && document.images[0].naturalWidth > 0")
    return page.evaluate("""(() => {
      const image = document.images[0];
      const canvas = document.createElement('canvas');
      canvas.width = image.naturalWidth;
      canvas.height = image.naturalHeight;
      const context = canvas.getContext('2d');
      context.drawImage(image, 0, 0);
      return {width: canvas.width, height: canvas.height,
              pixels: Array.from(context.getImageData(0, 0, canvas.width, canvas.height).data)};
    })()""")


@case
def the_site_installs(run):
    page = run.open(run.server.url + "site/")
    manifest = manifest_of(page)
    for field, value in (("name", TITLE), ("short_name", SHORT_NAME), ("lang", "th"),
                         ("display", "standalone"), ("start_url", "./")):
        check(manifest.get(field) == value, f"the manifest's {field} is {manifest.get(field)!r}")
    for field in ("theme_color", "background_color"):
        check(str(manifest.get(field, "")).startswith("#"), f"the manifest has no {field}")
    theme = page.evaluate("document.querySelector('meta[name=theme-color]')?.content")
    check(theme == manifest["theme_color"], f"the page's theme colour {theme} is not the "
          f"manifest's {manifest['theme_color']}")
    # Installable: the browser's own check, once the worker is in charge.
    page.wait_for("navigator.serviceWorker.controller !== null", what="the service worker")
    errors = page.call("Page.getInstallabilityErrors")["installabilityErrors"]
    check(errors == [], f"not installable: {errors}")

    icons = {(i["sizes"], i.get("purpose", "any")): i["src"] for i in manifest["icons"]}
    for size in (192, 512):
        for purpose in ("any", "maskable"):
            src = icons.get((f"{size}x{size}", purpose))
            check(src, f"no {purpose} icon of {size} px in {manifest['icons']}")
            icon = icon_pixels(run, src)
            check((icon["width"], icon["height"]) == (size, size),
                  f"{src} is {icon['width']} x {icon['height']}")
            pixels = icon["pixels"]
            alpha = [pixels[i + 3] for i in range(0, len(pixels), 4)]
            check(max(alpha) == 255, f"{src} is empty")
            if purpose == "maskable":
                # Opaque everywhere, and one colour outside the circle of 40 %
                # of the side that the system may cut it to: the heart inside.
                check(min(alpha) == 255, f"{src} is not opaque")
                corner = pixels[0:4]
                outside = inside = 0
                for y in range(size):
                    for x in range(size):
                        i = 4 * (y * size + x)
                        r = ((x + 0.5 - size / 2) ** 2 + (y + 0.5 - size / 2) ** 2) ** 0.5
                        differs = pixels[i:i + 4] != corner
                        if r > 0.4 * size and differs:
                            outside += 1
                        elif r <= 0.4 * size and differs:
                            inside += 1
                check(outside == 0, f"{src}: {outside} pixels of the picture outside the "
                      "safe circle")
                check(inside > size * size // 10, f"{src}: hardly anything inside the circle")


@case
def the_site_opens_offline_once_visited(run):
    server = Server(run.build, run.headers)
    stopped = False
    try:
        url = server.url + "site/"
        page = run.open(url)
        page.wait_for("navigator.serviceWorker.controller !== null", what="the service worker")
        served = []
        run.browser.listen(lambda m: served.append(m["params"]["response"])
                           if m.get("method") == "Network.responseReceived"
                           and m.get("sessionId") == page.session
                           and m["params"].get("type") == "Document" else None)
        # The network cut as the browser's own switch does, and the server
        # gone as well, so that nothing can come from it.
        page.call("Network.emulateNetworkConditions", {"offline": True, "latency": 0,
                                                       "downloadThroughput": -1,
                                                       "uploadThroughput": -1})
        server.stop()
        stopped = True
        page.evaluate("document.getElementById('Form1').dataset.before = 'reload'")
        try:
            page.reload()
        except cdp.ProtocolError as e:
            raise Failure(f"offline, the reload never loaded: {e}") from e
        page.wait_for(WINDOW_SHOWN + " && !document.getElementById('Form1').dataset.before",
                      what="the window after the offline reload")
        check(served and served[-1]["url"] == url and served[-1].get("fromServiceWorker"),
              f"the page did not come from the service worker: {served[-1:]}")
        predict_every_paragraph(page, "offline")
        screenshot(run, page, "offline-360.png")
    finally:
        if not stopped:
            server.stop()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", required=True, help="the folder of love-predict.html")
    parser.add_argument("--artifacts", required=True)
    parser.add_argument("-k", dest="only", help="run only the cases whose name holds this")
    args = parser.parse_args()
    os.makedirs(args.artifacts, exist_ok=True)
    run = Run(args.build, args.artifacts)
    print(f"browser: {run.browser.version['product']}", flush=True)
    return run_cases(CASES, run, args.only)


if __name__ == "__main__":
    sys.exit(main())
