# SPDX-License-Identifier: MIT
"""Small drivers for Firefox over WebDriver BiDi and for WebKitGTK over
WebDriver (WebKitWebDriver with its MiniBrowser), with the page interface the
page's test uses over Chromium's DevTools (cdp.Page): evaluate, wait_for,
key, type, click, screenshot, close.

Both take input as the W3C actions of a keyboard and a mouse, which the
browser turns into the platform's own events (Firefox through its widget
layer, WebKitGTK as GDK events), as a user's keys and clicks are.

Firefox serves BiDi itself on a WebSocket when started with
--remote-debugging-port; the few lines of WebSocket a client needs (RFC 6455:
a handshake, masked frames out, plain frames in) are here, as Debian's Python
has no WebSocket module. WebKitWebDriver speaks WebDriver's HTTP protocol and
starts a MiniBrowser in automation mode, which needs a display (Xvfb).
"""

import base64
import http.client
import json
import os
import re
import shutil
import socket
import struct
import subprocess
import tempfile
import threading
import time

CTRL, SHIFT = 2, 8  # as cdp's modifiers

# WebDriver's code points for the keys that make no character.
_KEYS = {
    "Enter": "\ue007", "Escape": "\ue00c", "Backspace": "\ue003", "Delete": "\ue017",
    "Tab": "\ue004", "ArrowLeft": "\ue012", "ArrowRight": "\ue014", "Home": "\ue011",
    "End": "\ue010", "Insert": "\ue016", " ": " ",
}
_MODIFIERS = ((CTRL, "\ue009"), (SHIFT, "\ue008"))


class ProtocolError(RuntimeError):
    pass


def key_actions(key, modifiers=0):
    """One key pressed and released with modifiers held, as key actions."""
    value = _KEYS.get(key, key)
    if len(value) != 1:
        raise ValueError(f"no key for {key!r}")
    held = [code for bit, code in _MODIFIERS if modifiers & bit]
    return ([{"type": "keyDown", "value": m} for m in held] +
            [{"type": "keyDown", "value": value}, {"type": "keyUp", "value": value}] +
            [{"type": "keyUp", "value": m} for m in reversed(held)])


def click_actions(x, y, count=1):
    actions = [{"type": "pointerMove", "x": int(round(x)), "y": int(round(y)), "duration": 0}]
    for _ in range(count):
        actions += [{"type": "pointerDown", "button": 0}, {"type": "pointerUp", "button": 0}]
    return actions


def page_value(script_result):
    """The value of an expression the page handed back as JSON text."""
    return None if script_result in (None, "undefined") else json.loads(script_result)


def as_json(expression, await_promise):
    """A function body that hands back the expression's value as JSON text
    (what both protocols pass back whole, whatever the value's shape)."""
    value = f"await ({expression})" if await_promise else f"({expression})"
    return (f"return (async () => {{ const v = {value}; "
            f"return v === undefined ? 'undefined' : JSON.stringify(v); }})()")


class PageBase:
    """What both pages share; a subclass gives _run, _perform and _rect."""

    def __init__(self, browser):
        self.browser = browser
        self.console = []
        self.requests = []
        self.closed = threading.Event()

    def errors(self):
        return [(level, text) for level, text in self.console if level in ("error", "exception")]

    def evaluate(self, expression, await_promise=False):
        return page_value(self._run(as_json(expression, await_promise)))

    def wait_for(self, expression, timeout=None, what=None):
        """Until expression is true in the page, read back every 20 ms."""
        deadline = time.monotonic() + (timeout or self.browser.timeout)
        while True:
            value = self.evaluate(expression)
            if value:
                return value
            if time.monotonic() > deadline:
                raise ProtocolError(f"timed out waiting for {what or expression}")
            time.sleep(0.02)

    def key(self, key, modifiers=0):
        self._perform([{"type": "key", "id": "keyboard", "actions": key_actions(key, modifiers)}])

    def type(self, text):
        for character in text:
            self.key(character)

    def centre(self, selector):
        rect = self.evaluate(f"(() => {{ const e = document.querySelector({json.dumps(selector)});"
                             " if (!e) return null; const r = e.getBoundingClientRect();"
                             " return [r.x, r.y, r.width, r.height]; })()")
        if rect is None:
            raise ProtocolError(f"no {selector}")
        x, y, w, h = rect
        return x + w / 2, y + h / 2

    def click(self, selector=None, at=None, count=1):
        x, y = at or self.centre(selector)
        self._perform([{"type": "pointer", "id": "mouse", "parameters": {"pointerType": "mouse"},
                        "actions": click_actions(x, y, count)}])


# Firefox over WebDriver BiDi.

class WebSocket:
    """A client end of one WebSocket: text messages in and out."""

    def __init__(self, host, port, path, timeout):
        self.sock = socket.create_connection((host, port), timeout=timeout)
        key = base64.b64encode(os.urandom(16)).decode()
        self.sock.sendall((f"GET {path} HTTP/1.1\r\nHost: {host}:{port}\r\nUpgrade: websocket\r\n"
                           f"Connection: Upgrade\r\nSec-WebSocket-Key: {key}\r\n"
                           "Sec-WebSocket-Version: 13\r\n\r\n").encode())
        self.buffer = b""
        while b"\r\n\r\n" not in self.buffer:
            chunk = self.sock.recv(4096)
            if not chunk:
                raise ProtocolError("the WebSocket closed during its handshake")
            self.buffer += chunk
        head, self.buffer = self.buffer.split(b"\r\n\r\n", 1)
        if b" 101 " not in head.split(b"\r\n", 1)[0]:
            raise ProtocolError(f"no WebSocket: {head[:200]!r}")
        self.sock.settimeout(None)
        self.send_lock = threading.Lock()

    def send(self, text, opcode=1):
        data = text.encode() if isinstance(text, str) else text
        mask = os.urandom(4)
        n = len(data)
        if n < 126:
            head = struct.pack("!BB", 0x80 | opcode, 0x80 | n)
        elif n < 1 << 16:
            head = struct.pack("!BBH", 0x80 | opcode, 0x80 | 126, n)
        else:
            head = struct.pack("!BBQ", 0x80 | opcode, 0x80 | 127, n)
        masked = bytes(b ^ mask[i % 4] for i, b in enumerate(data))
        with self.send_lock:
            self.sock.sendall(head + mask + masked)

    def _take(self, n):
        while len(self.buffer) < n:
            chunk = self.sock.recv(1 << 16)
            if not chunk:
                raise EOFError
            self.buffer += chunk
        data, self.buffer = self.buffer[:n], self.buffer[n:]
        return data

    def receive(self):
        """The next text message; EOFError when the socket closes."""
        message = b""
        while True:
            first, second = self._take(2)
            n = second & 0x7F
            if n == 126:
                n = struct.unpack("!H", self._take(2))[0]
            elif n == 127:
                n = struct.unpack("!Q", self._take(8))[0]
            if second & 0x80:
                mask = self._take(4)
                payload = bytes(b ^ mask[i % 4] for i, b in enumerate(self._take(n)))
            else:
                payload = self._take(n)
            opcode = first & 0x0F
            if opcode == 8:
                raise EOFError
            if opcode == 9:
                self.send(payload, opcode=10)
                continue
            if opcode in (0, 1, 2):
                message += payload
                if first & 0x80:
                    return message.decode()

    def close(self):
        try:
            self.sock.close()
        except OSError:
            pass


def find_firefox():
    for name in ("firefox-esr", "firefox"):
        path = shutil.which(name)
        if path:
            return path
    raise FileNotFoundError("no firefox on PATH (Debian: apt-get install firefox-esr)")


# A profile that asks nothing of the network and tells nothing about itself.
_FIREFOX_PREFS = {
    "browser.shell.checkDefaultBrowser": False,
    "browser.startup.homepage_override.mstone": "ignore",
    "datareporting.policy.dataSubmissionEnabled": False,
    "datareporting.healthreport.uploadEnabled": False,
    "toolkit.telemetry.reportingpolicy.firstRun": False,
    "app.update.disabledForTesting": True,
    "browser.safebrowsing.malware.enabled": False,
    "browser.safebrowsing.phishing.enabled": False,
    "network.captive-portal-service.enabled": False,
    "network.connectivity-service.enabled": False,
    "extensions.update.enabled": False,
    "browser.newtabpage.enabled": False,
    "browser.startup.page": 0,
    "remote.prefs.recommended": True,
}


class FirefoxBrowser:
    """One headless Firefox with a new profile, driven over BiDi."""

    engine = "firefox"

    def __init__(self, timeout=30, prefs=None):
        """prefs: the user's own settings on top of a quiet profile's."""
        self.timeout = timeout
        self.profile = tempfile.mkdtemp(prefix="love-predict-firefox-")
        with open(os.path.join(self.profile, "user.js"), "w") as f:
            for name, value in {**_FIREFOX_PREFS, **(prefs or {})}.items():
                f.write(f"user_pref({json.dumps(name)}, {json.dumps(value)});\n")
        self.log = tempfile.TemporaryFile()
        self.process = subprocess.Popen(
            [find_firefox(), "--headless", "--no-remote", "--profile", self.profile,
             "--remote-debugging-port", "0", "about:blank"],
            stdin=subprocess.DEVNULL, stdout=self.log, stderr=subprocess.PIPE,
            env=dict(os.environ, MOZ_CRASHREPORTER_DISABLE="1"))
        # Firefox says where it listens on its standard error.
        port = None
        deadline = time.monotonic() + timeout
        self._stderr = []
        while port is None:
            line = self.process.stderr.readline().decode("utf-8", "replace")
            if not line:
                raise ProtocolError("Firefox exited before it served BiDi: " +
                                    "".join(self._stderr)[-2000:])
            self._stderr.append(line)
            found = re.search(r"WebDriver BiDi listening on ws://([\d.]+):(\d+)", line)
            if found:
                port = int(found.group(2))
            if time.monotonic() > deadline:
                raise ProtocolError("Firefox did not serve BiDi in time")
        threading.Thread(target=self._drain_stderr, daemon=True).start()
        self.socket = WebSocket("127.0.0.1", port, "/session", timeout)
        self._next_id = 0
        self._lock = threading.Lock()
        self._replies = {}
        self._reply_ready = threading.Condition(self._lock)
        self._listeners = []
        threading.Thread(target=self._read, daemon=True).start()
        session = self.call("session.new", {"capabilities": {"alwaysMatch": {
            "acceptInsecureCerts": False, "unhandledPromptBehavior": {"default": "ignore"}}}})
        caps = session["capabilities"]
        self.version = {"product": f"{caps['browserName']}/{caps['browserVersion']}"}
        self.call("session.subscribe", {"events": [
            "log.entryAdded", "network.beforeRequestSent", "browsingContext.contextDestroyed"]})
        # The tab Firefox opened with, kept so that closing a test's tab never
        # ends the browser.
        self.first_tab = self.call("browsingContext.getTree")["contexts"][0]["context"]

    def _drain_stderr(self):
        for line in self.process.stderr:
            self._stderr.append(line.decode("utf-8", "replace"))

    def _read(self):
        while True:
            try:
                message = json.loads(self.socket.receive())
            except (EOFError, OSError):
                with self._lock:
                    self._replies[None] = None
                    self._reply_ready.notify_all()
                return
            if message.get("type") == "event":
                for listener in list(self._listeners):
                    listener(message)
            elif "id" in message:
                with self._lock:
                    self._replies[message["id"]] = message
                    self._reply_ready.notify_all()

    def call(self, method, params=None, timeout=None):
        with self._lock:
            self._next_id += 1
            ident = self._next_id
        self.socket.send(json.dumps({"id": ident, "method": method, "params": params or {}}))
        deadline = time.monotonic() + (timeout or self.timeout)
        with self._lock:
            while ident not in self._replies:
                if None in self._replies:
                    raise ProtocolError(f"{method}: Firefox went away")
                left = deadline - time.monotonic()
                if left <= 0:
                    raise ProtocolError(f"{method}: no reply in {timeout or self.timeout} s")
                self._reply_ready.wait(left)
            reply = self._replies.pop(ident)
        if reply.get("type") == "error":
            raise ProtocolError(f"{method}: {reply.get('error')}: {reply.get('message')}")
        return reply.get("result", {})

    def new_page(self, metrics=None):
        """A new tab, of metrics' size, or of the window's without them."""
        context = self.call("browsingContext.create", {"type": "tab"})["context"]
        page = FirefoxPage(self, context)
        if metrics:
            page.set_viewport(metrics)
        return page

    def close(self):
        try:
            self.call("browser.close", timeout=10)
        except ProtocolError:
            pass
        try:
            self.process.wait(timeout=15)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        self.socket.close()
        shutil.rmtree(self.profile, ignore_errors=True)

    def stderr_text(self):
        return "".join(self._stderr)


class FirefoxPage(PageBase):
    def __init__(self, browser, context):
        super().__init__(browser)
        self.context = context
        browser._listeners.append(self._on_event)
        browser.call("browsingContext.activate", {"context": context})

    def _on_event(self, message):
        method, params = message["method"], message.get("params", {})
        if method == "browsingContext.contextDestroyed":
            if params.get("context") == self.context:
                self.closed.set()
        elif method == "log.entryAdded":
            if params.get("source", {}).get("context") == self.context:
                level = "exception" if params.get("type") == "javascript" else params.get("level")
                self.console.append((level, params.get("text")))
        elif method == "network.beforeRequestSent":
            if params.get("context") == self.context:
                self.requests.append(params["request"]["url"])

    def set_viewport(self, metrics):
        self.browser.call("browsingContext.setViewport", {
            "context": self.context,
            "viewport": {"width": metrics["width"], "height": metrics["height"]},
            "devicePixelRatio": metrics.get("deviceScaleFactor", 1)})

    def navigate(self, url):
        self.browser.call("browsingContext.navigate",
                          {"context": self.context, "url": url, "wait": "complete"})

    def _run(self, body):
        reply = self.browser.call("script.callFunction", {
            "functionDeclaration": f"function () {{ {body} }}", "awaitPromise": True,
            "target": {"context": self.context}, "resultOwnership": "none"})
        if reply.get("type") == "exception":
            details = reply["exceptionDetails"]
            raise ProtocolError(f"{body[:80]}: {details.get('text')}")
        return reply["result"].get("value")

    def _perform(self, actions):
        self.browser.call("input.performActions", {"context": self.context, "actions": actions})
        self.browser.call("input.releaseActions", {"context": self.context})

    def screenshot(self, path):
        data = self.browser.call("browsingContext.captureScreenshot",
                                 {"context": self.context})["data"]
        with open(path, "wb") as f:
            f.write(base64.b64decode(data))

    def close(self):
        if not self.closed.is_set():
            try:
                self.browser.call("browsingContext.close", {"context": self.context})
            except ProtocolError:
                pass
        if self._on_event in self.browser._listeners:
            self.browser._listeners.remove(self._on_event)


# WebKitGTK over WebDriver.

MINIBROWSER_PATHS = ("/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser",
                     "/usr/lib/aarch64-linux-gnu/webkit2gtk-4.1/MiniBrowser",
                     "/usr/libexec/webkit2gtk-4.1/MiniBrowser")


def find_minibrowser():
    for path in MINIBROWSER_PATHS:
        if os.access(path, os.X_OK):
            return path
    raise FileNotFoundError("no MiniBrowser (Debian: apt-get install webkit2gtk-driver)")


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class WebKitBrowser:
    """WebKitWebDriver and one MiniBrowser, on the display in $DISPLAY."""

    engine = "webkit"

    def __init__(self, timeout=30, env=None):
        """env: the environment of the driver and its MiniBrowser (this
        process's by default), which names the display."""
        if not (env or os.environ).get("DISPLAY"):
            raise ProtocolError("WebKitGTK's MiniBrowser needs a display: run under Xvfb")
        self.timeout = timeout
        driver = shutil.which("WebKitWebDriver")
        if not driver:
            raise FileNotFoundError("no WebKitWebDriver (Debian: apt-get install webkit2gtk-driver)")
        self.log = tempfile.TemporaryFile()
        for _ in range(5):  # the port is free when asked, and may be taken by then
            self.port = free_port()
            self.process = subprocess.Popen([driver, f"--port={self.port}"],
                                            stdin=subprocess.DEVNULL, stdout=self.log,
                                            stderr=self.log, env=env)
            if self._wait_ready():
                break
            self.process.kill()
            self.process.wait()
        else:
            raise ProtocolError("WebKitWebDriver did not start")
        reply = self.request("POST", "/session", {"capabilities": {"alwaysMatch": {
            "webkitgtk:browserOptions": {"binary": find_minibrowser(), "args": ["--automation"]},
        }}})
        self.session = reply["sessionId"]
        caps = reply["capabilities"]
        self.version = {"product": f"{caps.get('browserName')}/{caps.get('browserVersion')}"}
        self.first_window = self.request("GET", self._path("/window"))
        self.current = self.first_window

    def _wait_ready(self):
        deadline = time.monotonic() + self.timeout
        while time.monotonic() < deadline:
            if self.process.poll() is not None:
                return False
            try:
                if self.request("GET", "/status", timeout=2).get("ready"):
                    return True
            except (OSError, ProtocolError):
                pass
            time.sleep(0.05)
        return False

    def _path(self, path):
        return f"/session/{self.session}{path}"

    def request(self, method, path, body=None, timeout=None):
        connection = http.client.HTTPConnection("127.0.0.1", self.port,
                                                timeout=timeout or self.timeout)
        try:
            data = json.dumps(body).encode() if body is not None else None
            connection.request(method, path, body=data,
                               headers={"Content-Type": "application/json; charset=utf-8"})
            response = connection.getresponse()
            reply = json.loads(response.read() or b"{}")
        finally:
            connection.close()
        value = reply.get("value")
        if response.status != 200:
            error = value if isinstance(value, dict) else {}
            raise ProtocolError(f"{method} {path}: {error.get('error')}: {error.get('message')}")
        return value

    def session_call(self, method, path, body=None):
        return self.request(method, self._path(path), body)

    def new_page(self, metrics=None):
        """A new window, its view of metrics' size, or as it opens without them."""
        # From the window the session started with: the last one may be gone.
        self.session_call("POST", "/window", {"handle": self.first_window})
        handle = self.session_call("POST", "/window/new", {"type": "window"})["handle"]
        self.session_call("POST", "/window", {"handle": handle})
        self.current = handle
        page = WebKitPage(self, handle)
        if metrics:
            page.set_viewport(metrics)
        return page

    def first_page(self):
        """The window the session started with, as it is."""
        return WebKitPage(self, self.first_window)

    def close(self):
        try:
            self.request("DELETE", self._path(""), timeout=10)
        except (OSError, ProtocolError):
            pass
        self.process.terminate()
        try:
            self.process.wait(timeout=15)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()

    def stderr_text(self):
        self.log.seek(0)
        return self.log.read().decode("utf-8", "replace")


class WebKitPage(PageBase):
    """One MiniBrowser window. WebDriver has no console or network log: the
    test's server sees what the page asks of it, and errors are caught by a
    listener the page is given once loaded (none is logged before its window
    shows, as the test waits on that)."""

    def __init__(self, browser, handle):
        super().__init__(browser)
        self.handle = handle
        self.framed = None
        self.in_frame = False

    def _call(self, method, path, body=None):
        # Each call names its window: the session's current one is the last
        # switched to, which may be another test's.
        if self.browser.current != self.handle:
            self.browser.session_call("POST", "/window", {"handle": self.handle})
            self.browser.current = self.handle
            if self.framed and self.in_frame:
                self.browser.session_call("POST", "/frame", {"id": 0})
        return self.browser.session_call(method, path, body)

    def set_viewport(self, metrics):
        # The window's outer size is set; the page's view is what is left of
        # it, so the window is grown by the difference. MiniBrowser's window
        # is never narrower than its toolbar (about 450 px): a phone's width
        # is then a frame of that size at the view's top left, which the
        # page lays itself out in as in a view of its own.
        width, height = metrics["width"], metrics["height"]
        self.framed = None
        self._call("POST", "/window/rect", {"width": width, "height": height})
        for _ in range(3):
            inner = self.evaluate("[innerWidth, innerHeight]")
            if inner == [width, height]:
                return
            rect = self._call("GET", "/window/rect")
            self._call("POST", "/window/rect", {
                "width": rect["width"] + max(0, width - inner[0]),
                "height": rect["height"] + max(0, height - inner[1])})
        inner = self.evaluate("[innerWidth, innerHeight]")
        if inner[0] < width or inner[1] < height:
            raise ProtocolError(f"WebKit's view is {inner}, not {width} x {height}")
        if inner != [width, height]:
            self.framed = (width, height)

    def navigate(self, url):
        """Shows url; framed, url is the page of a host whose frame, with the
        id "view", shows the page, and the page's test goes on in the frame."""
        self._call("POST", "/url", {"url": url})
        if self.framed:
            self.wait_for("(() => { const f = document.getElementById('view'); return f && "
                          "f.contentDocument && f.contentDocument.readyState === 'complete' && "
                          "f.contentWindow.location.href !== 'about:blank'; })()",
                          what="the page in its frame")
            self._call("POST", "/frame", {"id": 0})
            self.in_frame = True
        self.evaluate("(() => { window.__errors = []; addEventListener('error', (e) => "
                      "window.__errors.push(String(e.message))); addEventListener("
                      "'unhandledrejection', (e) => window.__errors.push(String(e.reason))); "
                      "})()")

    def errors(self):
        if self.closed.is_set():
            return []
        try:
            caught = self.evaluate("window.__errors || []")
        except ProtocolError:
            return []
        return [("exception", text) for text in caught]

    def _run(self, body):
        return self._call("POST", "/execute/sync", {"script": body, "args": []})

    def _perform(self, actions):
        # Input goes to the window's view, whose top left the frame sits at:
        # from inside the frame, WebKit's driver waits on it forever.
        pointer = self.in_frame and any(a["type"] == "pointer" for a in actions)
        if pointer:
            self._call("POST", "/frame/parent", {})
        try:
            self._call("POST", "/actions", {"actions": actions})
            self._call("DELETE", "/actions")
        finally:
            if pointer:
                self._call("POST", "/frame", {"id": 0})

    def is_open(self):
        return self.handle in self.browser.session_call("GET", "/window/handles")

    def screenshot(self, path):
        data = self._call("GET", "/screenshot")
        with open(path, "wb") as f:
            f.write(base64.b64decode(data))

    def close(self):
        if self.closed.is_set():
            return
        try:
            if self.is_open():
                self._call("DELETE", "/window")
        except ProtocolError:
            pass
        self.browser.current = None
        self.closed.set()
