# SPDX-License-Identifier: MIT
"""A small driver for headless Chromium over its DevTools protocol.

Chromium is started with --remote-debugging-pipe: the protocol runs over two
pipes (its file descriptors 3 and 4, one JSON message per NUL-terminated
chunk), so no port is opened and nothing else on the machine can reach it.
Input goes in as the protocol's real key, mouse and touch events, which
Chromium routes through its input pipeline like a user's.
"""

import base64
import json
import os
import queue
import shutil
import subprocess
import tempfile
import threading
import time


class ProtocolError(RuntimeError):
    pass


def find_chromium():
    for name in ("chromium", "chromium-browser", "google-chrome"):
        path = shutil.which(name)
        if path:
            return path
    raise FileNotFoundError("no chromium on PATH (Debian: apt-get install chromium)")


class Browser:
    """One headless Chromium with a new, empty profile."""

    def __init__(self, chromium=None, timeout=30, headless=True, env=None, extra_args=(),
                 preferences=None):
        """headless=False shows a window on $DISPLAY, which a screen reader
        can reach over the accessibility bus of env's session; preferences
        are the user's settings, as the profile keeps them."""
        self.timeout = timeout
        self.profile = tempfile.mkdtemp(prefix="love-predict-chromium-")
        if preferences:
            os.makedirs(os.path.join(self.profile, "Default"))
            with open(os.path.join(self.profile, "Default", "Preferences"), "w") as f:
                json.dump(preferences, f)
        args = [chromium or find_chromium(), "--disable-gpu", "--disable-quic",
                "--no-first-run", "--disable-background-networking", "--disable-component-update",
                "--disable-sync", "--no-default-browser-check", f"--user-data-dir={self.profile}",
                "--remote-debugging-pipe", "about:blank"]
        if headless:
            args.insert(1, "--headless")
        args[1:1] = list(extra_args)
        if os.geteuid() == 0:
            args.insert(1, "--no-sandbox")  # Chromium refuses to run as root with its sandbox
        to_child_r, self._to_child = os.pipe()
        self._from_child, from_child_w = os.pipe()

        def wire():
            # Via fresh descriptors, in case a pipe end already sits at 3 or 4.
            commands, replies = os.dup(to_child_r), os.dup(from_child_w)
            os.dup2(commands, 3)
            os.dup2(replies, 4)

        self.log = tempfile.TemporaryFile()
        # close_fds runs after wire(): only what pass_fds names survives it.
        self.process = subprocess.Popen(args, pass_fds=(3, 4), preexec_fn=wire,
                                        stdin=subprocess.DEVNULL, env=env,
                                        stdout=self.log, stderr=self.log)
        os.close(to_child_r)
        os.close(from_child_w)
        self._next_id = 0
        self._lock = threading.Lock()
        self._replies = {}
        self._reply_ready = threading.Condition(self._lock)
        self._events = queue.Queue()
        self._listeners = []
        self._reader = threading.Thread(target=self._read, daemon=True)
        self._reader.start()
        self.version = self.call("Browser.getVersion")

    def _read(self):
        buffer = b""
        while True:
            try:
                chunk = os.read(self._from_child, 1 << 16)
            except OSError:
                chunk = b""
            if not chunk:
                with self._lock:
                    self._replies[None] = None  # the browser went away
                    self._reply_ready.notify_all()
                return
            buffer += chunk
            while b"\0" in buffer:
                raw, buffer = buffer.split(b"\0", 1)
                message = json.loads(raw)
                if "id" in message:
                    with self._lock:
                        self._replies[message["id"]] = message
                        self._reply_ready.notify_all()
                else:
                    for listener in list(self._listeners):
                        listener(message)
                    self._events.put(message)

    def listen(self, listener):
        """Calls listener(message) with every event, on the reader thread."""
        self._listeners.append(listener)

    def call(self, method, params=None, session=None, timeout=None):
        with self._lock:
            self._next_id += 1
            ident = self._next_id
        message = {"id": ident, "method": method, "params": params or {}}
        if session:
            message["sessionId"] = session
        os.write(self._to_child, json.dumps(message).encode() + b"\0")
        deadline = time.monotonic() + (timeout or self.timeout)
        with self._lock:
            while ident not in self._replies:
                if None in self._replies:
                    raise ProtocolError(f"{method}: the browser exited")
                left = deadline - time.monotonic()
                if left <= 0:
                    raise ProtocolError(f"{method}: no reply in {timeout or self.timeout} s")
                self._reply_ready.wait(left)
            reply = self._replies.pop(ident)
        if "error" in reply:
            raise ProtocolError(f"{method}: {reply['error'].get('message')}")
        return reply.get("result", {})

    def wait_event(self, predicate, timeout=None, what="an event"):
        """The first event from now on for which predicate(message) holds."""
        deadline = time.monotonic() + (timeout or self.timeout)
        while True:
            left = deadline - time.monotonic()
            if left <= 0:
                raise ProtocolError(f"timed out waiting for {what}")
            try:
                message = self._events.get(timeout=left)
            except queue.Empty:
                continue
            if predicate(message):
                return message

    def drain_events(self):
        while True:
            try:
                self._events.get_nowait()
            except queue.Empty:
                return

    def new_page(self, url=None, opened_at=None):
        """A new tab: blank, or navigated to url once attached, or opened_at
        that address from the start (then it has no history behind it)."""
        target = self.call("Target.createTarget",
                           {"url": opened_at or "about:blank"})["targetId"]
        session = self.call("Target.attachToTarget", {"targetId": target, "flatten": True})
        page = Page(self, target, session["sessionId"])
        if url:
            page.navigate(url)
        return page

    def close(self):
        try:
            self.call("Browser.close", timeout=10)
        except ProtocolError:
            pass
        try:
            self.process.wait(timeout=15)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        os.close(self._to_child)
        shutil.rmtree(self.profile, ignore_errors=True)

    def stderr_text(self):
        self.log.seek(0)
        return self.log.read().decode("utf-8", "replace")


# Keys as a US keyboard gives them, and a few letters of a Thai (Kedmanee) one.
_NAMED_KEYS = {
    "Enter": ("Enter", 13, "\r"),
    "Escape": ("Escape", 27, ""),
    "Backspace": ("Backspace", 8, ""),
    "Delete": ("Delete", 46, ""),
    "Tab": ("Tab", 9, ""),
    "ArrowLeft": ("ArrowLeft", 37, ""),
    "ArrowRight": ("ArrowRight", 39, ""),
    "Home": ("Home", 36, ""),
    "End": ("End", 35, ""),
    "Insert": ("Insert", 45, ""),
    " ": ("Space", 32, " "),
}
_THAI_KEDMANEE = {"ก": "KeyD", "ด": "KeyF", "ห": "KeyS", "ส": "KeyL", "า": "KeyK", "่": "KeyJ"}


def key_event_fields(key):
    """The DevTools key event fields of one key."""
    if key in _NAMED_KEYS:
        code, vk, text = _NAMED_KEYS[key]
        return {"key": key, "code": code, "windowsVirtualKeyCode": vk, "text": text}
    if key in _THAI_KEDMANEE:
        code = _THAI_KEDMANEE[key]
        return {"key": key, "code": code, "windowsVirtualKeyCode": ord(code[-1]), "text": key}
    if len(key) == 1 and key.isascii():
        if key.isalpha():
            code, vk = f"Key{key.upper()}", ord(key.upper())
        elif key.isdigit():
            code, vk = f"Digit{key}", ord(key)
        else:
            code, vk = "", 0
        return {"key": key, "code": code, "windowsVirtualKeyCode": vk, "text": key}
    raise ValueError(f"no key for {key!r}")


CTRL, SHIFT = 2, 8


class Page:
    """One tab, attached with its own session."""

    def __init__(self, browser, target, session):
        self.browser = browser
        self.target = target
        self.session = session
        self.console = []  # (level, text) of console messages and exceptions
        self.requests = []  # every URL the page asked for
        self.closed = threading.Event()
        browser.listen(self._on_event)
        for domain in ("Page", "Runtime", "Network", "Log"):
            self.call(f"{domain}.enable")
        # A headless browser has no window with the system's focus; this tells
        # the page it has it, as a window in front has on a desktop.
        self.call("Emulation.setFocusEmulationEnabled", {"enabled": True})

    def _on_event(self, message):
        method = message.get("method")
        params = message.get("params", {})
        if method in ("Target.targetDestroyed", "Target.detachedFromTarget"):
            if params.get("targetId") == self.target or params.get("sessionId") == self.session:
                self.closed.set()
            return
        if message.get("sessionId") != self.session:
            return
        if method == "Network.requestWillBeSent":
            self.requests.append(params["request"]["url"])
        elif method == "Runtime.consoleAPICalled":
            text = " ".join(str(a.get("value", a.get("description", ""))) for a in params["args"])
            self.console.append((params["type"], text))
        elif method == "Runtime.exceptionThrown":
            details = params["exceptionDetails"]
            text = details.get("exception", {}).get("description") or details.get("text")
            self.console.append(("exception", text))
        elif method == "Log.entryAdded":
            entry = params["entry"]
            self.console.append((entry["level"], entry["text"]))

    def call(self, method, params=None, timeout=None):
        return self.browser.call(method, params, self.session, timeout)

    def errors(self):
        return [(level, text) for level, text in self.console
                if level in ("error", "exception", "assert")]

    def _until_loaded(self, what, method, params):
        """Calls method and waits for the page's load event that follows."""
        loaded = threading.Event()

        def on_load(message):
            if message.get("sessionId") == self.session and \
                    message.get("method") == "Page.loadEventFired":
                loaded.set()

        self.browser.listen(on_load)
        try:
            reply = self.call(method, params)
            if reply.get("errorText"):
                raise ProtocolError(f"{what}: {reply['errorText']}")
            if not loaded.wait(self.browser.timeout):
                raise ProtocolError(f"{what}: no load event")
        finally:
            self.browser._listeners.remove(on_load)

    def navigate(self, url):
        self._until_loaded(url, "Page.navigate", {"url": url})

    def reload(self):
        """Reloads as the browser's own button does (the cache allowed)."""
        self._until_loaded("the reload", "Page.reload", {"ignoreCache": False})

    def evaluate(self, expression, await_promise=False):
        reply = self.call("Runtime.evaluate", {"expression": expression, "returnByValue": True,
                                               "awaitPromise": await_promise})
        if "exceptionDetails" in reply:
            details = reply["exceptionDetails"]
            raise ProtocolError(
                f"{expression[:60]}: {details.get('exception', {}).get('description', details)}")
        return reply["result"].get("value")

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

    # Input, as real events.

    def key(self, key, modifiers=0):
        fields = key_event_fields(key)
        text = fields.pop("text")
        if modifiers & CTRL:
            text = ""
        down = dict(fields, type="keyDown" if text else "rawKeyDown", modifiers=modifiers)
        if text:
            down["text"] = text
            down["unmodifiedText"] = text
        self.call("Input.dispatchKeyEvent", down)
        self.call("Input.dispatchKeyEvent", dict(fields, type="keyUp", modifiers=modifiers))

    def type(self, text):
        for character in text:
            self.key(character)

    def phone_type(self, text):
        """Text as a phone's keyboard sends it: a key event that names no key
        (code 229), then the text inserted on its own."""
        for character in text:
            self.call("Input.dispatchKeyEvent", {"type": "rawKeyDown", "key": "Unidentified",
                                                 "windowsVirtualKeyCode": 229})
            self.call("Input.insertText", {"text": character})
            self.call("Input.dispatchKeyEvent", {"type": "keyUp", "key": "Unidentified",
                                                 "windowsVirtualKeyCode": 229})

    def compose(self, steps, commit):
        """An input method: each step is shown as the text being composed,
        then commit is committed."""
        for step in steps:
            self.call("Input.imeSetComposition", {"text": step, "selectionStart": len(step),
                                                  "selectionEnd": len(step)})
        self.call("Input.insertText", {"text": commit})

    def centre(self, selector):
        rect = self.evaluate(f"(() => {{ const r = document.querySelector({json.dumps(selector)})"
                             f".getBoundingClientRect(); return [r.x, r.y, r.width, r.height]; }})()")
        if rect is None:
            raise ProtocolError(f"no {selector}")
        x, y, w, h = rect
        return x + w / 2, y + h / 2

    def click(self, selector=None, at=None, count=1):
        x, y = at or self.centre(selector)
        self.call("Input.dispatchMouseEvent", {"type": "mouseMoved", "x": x, "y": y})
        for n in range(1, count + 1):
            for kind in ("mousePressed", "mouseReleased"):
                self.call("Input.dispatchMouseEvent", {"type": kind, "x": x, "y": y,
                                                       "button": "left", "clickCount": n})

    def tap(self, selector):
        x, y = self.centre(selector)
        self.call("Input.dispatchTouchEvent", {"type": "touchStart",
                                               "touchPoints": [{"x": x, "y": y}]})
        self.call("Input.dispatchTouchEvent", {"type": "touchEnd", "touchPoints": []})

    def screenshot(self, path):
        data = self.call("Page.captureScreenshot", {"format": "png"})["data"]
        with open(path, "wb") as f:
            f.write(base64.b64decode(data))

    def close(self):
        if not self.closed.is_set():
            try:
                self.browser.call("Target.closeTarget", {"targetId": self.target})
            except ProtocolError:
                pass
