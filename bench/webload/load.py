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
between the two, each in a new tab (or window) of one browser, after one
load of each not counted; the medians, their ratio and the spread are
printed.
"""

import argparse
import base64
import hashlib
import json
import os
import re
import secrets
import shutil
import socket
import struct
import statistics
import subprocess
import sys
import tempfile
import time
import urllib.request

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..",
                                "web", "tests"))
import cdp  # noqa: E402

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


class Chromium:
    name = "Chromium"

    def __init__(self):
        self.browser = cdp.Browser()
        self.version = self.browser.version["product"]

    def load(self, url):
        page = self.browser.new_page()
        try:
            page.navigate(url)
            return page.wait_for(READY, what="the first field")
        finally:
            page.close()

    def close(self):
        self.browser.close()


class Firefox:
    """Firefox, headless, over WebDriver BiDi, which it serves itself with
    --remote-debugging-port: JSON commands over a WebSocket on a loopback
    port (the few frames BiDi needs are spoken here)."""

    name = "Firefox"

    def __init__(self):
        binary = shutil.which("firefox-esr") or shutil.which("firefox")
        if not binary:
            raise FileNotFoundError("no firefox on PATH (Debian: firefox-esr)")
        self.profile = tempfile.mkdtemp(prefix="love-predict-firefox-")
        with open(os.path.join(self.profile, "user.js"), "w", encoding="utf-8") as f:
            for pref in ('"browser.shell.checkDefaultBrowser", false',
                         '"datareporting.policy.dataSubmissionEnabled", false',
                         '"toolkit.telemetry.reportingpolicy.firstRun", false',
                         '"browser.aboutwelcome.enabled", false',
                         '"app.update.disabledForTesting", true',
                         '"network.connectivity-service.enabled", false',
                         '"browser.safebrowsing.update.enabled", false'):
                f.write(f"user_pref({pref});\n")
        with socket.socket() as s:
            s.bind(("127.0.0.1", 0))
            port = s.getsockname()[1]
        self.log = tempfile.TemporaryFile()
        self.process = subprocess.Popen(
            [binary, "--headless", "--no-remote", "--profile", self.profile,
             f"--remote-debugging-port={port}", "about:blank"],
            stdout=self.log, stderr=self.log, env=dict(os.environ, MOZ_CRASHREPORTER_DISABLE="1"))
        deadline = time.monotonic() + 60
        while True:
            try:
                self.socket = socket.create_connection(("127.0.0.1", port), timeout=60)
                self.handshake(port)
                break
            except (OSError, RuntimeError):
                if time.monotonic() > deadline:
                    raise
                time.sleep(0.2)
        self.next_id = 0
        reply = self.call("session.new", {"capabilities": {}})
        self.version = f"Firefox {reply['capabilities'].get('browserVersion')}"
        self.context = self.call("browsingContext.getTree", {})["contexts"][0]["context"]

    def handshake(self, port):
        key = base64.b64encode(secrets.token_bytes(16)).decode()
        self.socket.sendall((f"GET /session HTTP/1.1\r\nHost: 127.0.0.1:{port}\r\n"
                             "Upgrade: websocket\r\nConnection: Upgrade\r\n"
                             f"Sec-WebSocket-Key: {key}\r\nSec-WebSocket-Version: 13\r\n\r\n")
                            .encode())
        reply = b""
        while b"\r\n\r\n" not in reply:
            chunk = self.socket.recv(4096)
            if not chunk:
                raise RuntimeError("Firefox closed the WebSocket")
            reply += chunk
        if b" 101 " not in reply.split(b"\r\n", 1)[0]:
            self.socket.close()
            raise RuntimeError(f"Firefox: {reply.splitlines()[0]!r}")
        self.pending = reply.split(b"\r\n\r\n", 1)[1]

    def receive(self, size):
        while len(self.pending) < size:
            chunk = self.socket.recv(65536)
            if not chunk:
                raise RuntimeError("Firefox closed the WebSocket")
            self.pending += chunk
        data, self.pending = self.pending[:size], self.pending[size:]
        return data

    def send(self, text):
        data = text.encode()
        mask = secrets.token_bytes(4)
        if len(data) < 126:
            header = struct.pack("!BB", 0x81, 0x80 | len(data))
        elif len(data) < 65536:
            header = struct.pack("!BBH", 0x81, 0x80 | 126, len(data))
        else:
            header = struct.pack("!BBQ", 0x81, 0x80 | 127, len(data))
        self.socket.sendall(header + mask + bytes(b ^ mask[i % 4] for i, b in enumerate(data)))

    def message(self):
        text = b""
        while True:
            first, second = self.receive(2)
            size = second & 0x7F
            if size == 126:
                size = struct.unpack("!H", self.receive(2))[0]
            elif size == 127:
                size = struct.unpack("!Q", self.receive(8))[0]
            payload = self.receive(size)
            if first & 0x0F in (0x1, 0x0):
                text += payload
                if first & 0x80:
                    return json.loads(text)
            elif first & 0x0F == 0x8:
                raise RuntimeError("Firefox closed the WebSocket")

    def call(self, method, params):
        self.next_id += 1
        self.send(json.dumps({"id": self.next_id, "method": method, "params": params}))
        while True:
            reply = self.message()
            if reply.get("id") == self.next_id:
                if reply.get("type") == "error":
                    raise RuntimeError(f"{method}: {reply.get('message')}")
                return reply["result"]

    def load(self, url):
        context = self.call("browsingContext.create", {"type": "tab"})["context"]
        try:
            self.call("browsingContext.navigate", {"context": context, "url": url,
                                                   "wait": "complete"})
            deadline = time.monotonic() + 30
            while True:
                reply = self.call("script.evaluate", {"expression": READY, "awaitPromise": False,
                                                      "target": {"context": context}})
                value = reply.get("result", {}).get("value")
                if isinstance(value, (int, float)) and value:
                    return value
                if time.monotonic() > deadline:
                    raise RuntimeError("Firefox: the first field was never ready")
                time.sleep(0.02)
        finally:
            self.call("browsingContext.close", {"context": context})

    def close(self):
        try:
            self.call("session.end", {})
        except (OSError, RuntimeError):
            pass
        self.socket.close()
        self.process.terminate()
        try:
            self.process.wait(timeout=20)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        shutil.rmtree(self.profile, ignore_errors=True)


class WebKit:
    """WebKitGTK's MiniBrowser through WebKitWebDriver (classic WebDriver over
    HTTP on a loopback port), on a private Xvfb display: MiniBrowser has no
    headless mode."""

    name = "WebKit"

    def __init__(self):
        driver = shutil.which("WebKitWebDriver")
        binary = next((p for p in ("/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser",
                                   "/usr/lib/x86_64-linux-gnu/webkitgtk-6.0/MiniBrowser")
                       if os.path.exists(p)), None)
        if not driver or not binary:
            raise FileNotFoundError("no WebKitWebDriver or MiniBrowser (webkit2gtk-driver)")
        with socket.socket() as s:
            s.bind(("127.0.0.1", 0))
            port = s.getsockname()[1]
        self.log = tempfile.TemporaryFile()
        read_end, write_end = os.pipe()
        self.xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0",
                                      "1280x1024x24", "-nolisten", "tcp"],
                                     pass_fds=(write_end,), stdout=self.log, stderr=self.log)
        os.close(write_end)
        with os.fdopen(read_end) as f:
            display = f.readline().strip()  # written once the server is up
        self.driver = subprocess.Popen([driver, f"--port={port}", "--host=127.0.0.1"],
                                       stdout=self.log, stderr=self.log,
                                       env=dict(os.environ, DISPLAY=f":{display}"))
        self.base = f"http://127.0.0.1:{port}"
        deadline = time.monotonic() + 30
        while True:
            try:
                self.call("GET", "/status")
                break
            except OSError:
                if time.monotonic() > deadline:
                    raise
                time.sleep(0.1)
        caps = {"capabilities": {"alwaysMatch": {"webkitgtk:browserOptions": {
            "binary": binary, "args": ["--automation"]}}}}
        reply = self.call("POST", "/session", caps)
        self.session = f"/session/{reply['sessionId']}"
        self.version = f"WebKitGTK {reply['capabilities'].get('browserVersion')}"

    def call(self, method, path, body=None):
        data = json.dumps(body).encode() if body is not None else None
        request = urllib.request.Request(self.base + path, data=data, method=method,
                                         headers={"Content-Type": "application/json"})
        with urllib.request.urlopen(request, timeout=60) as reply:
            return json.load(reply)["value"]

    def script(self, text):
        return self.call("POST", f"{self.session}/execute/sync", {"script": text, "args": []})

    def load(self, url):
        self.call("POST", f"{self.session}/url", {"url": "about:blank"})
        self.call("POST", f"{self.session}/url", {"url": url})
        deadline = time.monotonic() + 30
        while True:
            value = self.script(f"return {READY};")
            if value:
                return value
            if time.monotonic() > deadline:
                raise RuntimeError("WebKit: the first field was never ready")
            time.sleep(0.02)

    def close(self):
        try:
            self.call("DELETE", self.session)
        finally:
            self.driver.terminate()
            self.driver.wait()
            self.xvfb.terminate()
            self.xvfb.wait()


ENGINES = {"chromium": Chromium, "firefox": Firefox, "webkit": WebKit}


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
