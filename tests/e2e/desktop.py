# SPDX-License-Identifier: MIT
"""Drives love-predict on a real X display the way a user does.

Input goes in as real X events (xdotool); what the window shows is read back
over the AT-SPI accessibility bus, so the tests see what a screen reader sees.
Run under with-desktop.sh, with Debian's /usr/bin/python3 (for pyatspi).
"""

import os
import re
import subprocess
import sys
import threading
import time

import pyatspi

TITLE = "โปรแกรมทำนายความรักจากชื่อ"
ERROR_TEXT = "กรุณาใส่ตัวอักษรภาษาอังกฤษเท่านั้น"
# Qt takes a second press of the same button at the same place within this
# long of the first for a double-click: its own default, as no desktop
# settings service here tells it otherwise. A double right-click opens the
# context menu on the press and closes it again on the double-click.
DOUBLE_CLICK_SECONDS = 0.4


# The programs under test that are running, each with a function that gives
# its standard error so far: what a timeout keeps.
_watched = {}
_kept = 0


def watch(process, stderr_so_far):
    """Keeps a running program's standard error (stderr_so_far() gives it) and
    a screenshot if a wait times out before unwatch(process)."""
    _watched[process.pid] = (process, stderr_so_far)


def unwatch(process):
    _watched.pop(process.pid, None)


def file_text(file):
    """A function giving what a child process has written into file so far."""
    def text():
        data = os.pread(file.fileno(), 1 << 20, 0)
        return data.decode("utf-8", errors="replace")
    return text


def stacks_of(pid):
    """Where each thread of a running program is, as gdb sees it: for one
    that does not end, whether it waits for an event or is stuck."""
    try:
        return subprocess.run(["gdb", "-p", str(pid), "-batch", "-ex", "thread apply all bt"],
                              capture_output=True, text=True, timeout=60).stdout
    except (OSError, subprocess.SubprocessError) as error:
        return f"(no stacks: {error})"


def keep_evidence(what, also=()):
    """After a timeout: a screenshot of the whole screen, and the standard
    error so far of each watched program (and of each (name, state, text) in
    also) with the stacks of its threads if it is still running, in
    $LOVE_E2E_KEEP, else the temporary folder. Returns the lines to add to
    the failure's message. Nothing here may hide the timeout itself, so its
    own failures only say so."""
    global _kept
    _kept += 1
    folder = os.environ.get("LOVE_E2E_KEEP") or os.path.join(
        os.environ.get("TMPDIR", "/tmp"), "love-predict-e2e-kept")
    script = os.path.splitext(os.path.basename(sys.argv[0]))[0] or "e2e"
    slug = re.sub(r"[^A-Za-z0-9]+", "-", what).strip("-")[:48] or "wait"
    stem = os.path.join(folder, f"{script}-{time.strftime('%Y%m%d-%H%M%S')}-{_kept}-{slug}")
    notes = []
    try:
        os.makedirs(folder, exist_ok=True)
        shot = stem + ".png"
        # X when the test has a display, else the Wayland compositor's own.
        tool = (["import", "-window", "root", shot] if os.environ.get("DISPLAY")
                else ["grim", shot])
        done = subprocess.run(tool, capture_output=True, text=True, timeout=30)
        notes.append(f"screenshot: {shot}" if done.returncode == 0 else
                     f"no screenshot ({tool[0]}: {done.stderr.strip()})")
    except (OSError, subprocess.SubprocessError) as error:
        notes.append(f"no screenshot ({error})")
    programs = [(name, state, text, "") for name, state, text in also]
    for pid, (process, stderr_so_far) in list(_watched.items()):
        state = ("still running" if process.poll() is None
                 else f"ended with status {process.returncode}")
        try:
            text = stderr_so_far()
        except (OSError, ValueError) as error:
            text = f"(unreadable: {error})\n"
        stacks = stacks_of(pid) if process.poll() is None else ""
        programs.append((str(pid), state, text, stacks))
    for name, state, text, stacks in programs:
        path = f"{stem}-{re.sub(r'[^A-Za-z0-9]+', '-', name).strip('-')}.stderr"
        try:
            with open(path, "w", encoding="utf-8") as out:
                out.write(text)
                if stacks:
                    out.write(f"\n--- the stacks of its threads, as gdb saw them\n{stacks}")
            where = f"kept in {path}"
        except OSError as error:
            where = f"not kept ({error})"
        tail = "\n    ".join(text.splitlines()[-20:]) or "(nothing)"
        notes.append(f"program {name}, {state}; its standard error, {where}, ends:\n    {tail}")
    return notes


class WaitTimeout(AssertionError):
    """A wait that ran out of time, with what was kept to tell why."""

    def __init__(self, message, also=()):
        super().__init__("\n".join([message, *keep_evidence(message, also)]))


def wait_for(what, predicate, timeout=15.0, interval=0.05):
    """Polls until predicate() returns something true, or fails after timeout."""
    deadline = time.monotonic() + timeout
    while True:
        try:
            value = predicate()
        except Exception:  # the accessible tree changes under us while it settles
            value = None
        if value:
            return value
        if time.monotonic() > deadline:
            raise WaitTimeout(f"timed out waiting for {what}")
        time.sleep(interval)


def run(args, timeout, **kwargs):
    """subprocess.run with its output captured as text; a timeout keeps the
    standard error it had and a screenshot."""
    try:
        return subprocess.run(args, capture_output=True, text=True, timeout=timeout, **kwargs)
    except subprocess.TimeoutExpired as expired:
        stderr = expired.stderr or b""
        if isinstance(stderr, bytes):
            stderr = stderr.decode("utf-8", errors="replace")
        raise WaitTimeout(f"{args[0]} did not end within {timeout} s",
                          also=[(os.path.basename(args[0]), "killed at the timeout",
                                 stderr)]) from expired


def environment(unset=(), **values):
    """This process's environment without the names in unset, with values set."""
    env = {k: v for k, v in os.environ.items() if k not in unset}
    env.update(values)
    return env


def has_loaded(pid, library):
    """Whether the running process pid has a library of that name mapped."""
    with open(f"/proc/{pid}/maps", encoding="utf-8") as maps:
        return any(library in line for line in maps)


def xdotool(*args):
    return subprocess.run(["xdotool", *args], check=True, capture_output=True,
                          text=True).stdout


def pointer():
    """Where the pointer is: X, Y, SCREEN and the WINDOW under it, as xdotool says."""
    return dict(line.split("=", 1) for line in xdotool("getmouselocation", "--shell").split())


def type_text(text):
    # Thai keysyms are dropped at xdotool's default speed.
    xdotool("type", "--delay", "80", "--", text)


def key(*names):
    xdotool("key", "--delay", "80", *names)


def children(node):
    return [node.getChildAtIndex(i) for i in range(node.childCount)]


def text_of(node):
    return node.queryText().getText(0, -1)


def is_focused(node):
    return node.getState().contains(pyatspi.STATE_FOCUSED)


def role_of(node):
    """The node's role as pyatspi's constant (pyatspi.ROLE_PUSH_BUTTON, ...).
    Roles are compared by these, never by at-spi's role names, which change
    between versions ("push button" on Debian 12, "button" on Debian 13)."""
    return pyatspi.Role(node.getRole())


def role_words(role):
    """A role constant in words, the same on every at-spi, for keys and
    messages: pyatspi.ROLE_PUSH_BUTTON gives "push button"."""
    return str(pyatspi.Role(role)).removeprefix("ROLE_").lower().replace("_", " ")


class App:
    """One running love-predict and its accessible tree."""

    def __init__(self, program, extra_env=None, args=(), unset_env=(), stderr=None):
        env = dict(os.environ)
        env["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"
        env.update(extra_env or {})
        for name in unset_env:
            env.pop(name, None)
        self._start(program, args, env, stderr)
        self._last_click = None  # button, and when xdotool had sent it
        try:
            self.xid = wait_for("the main window", self._find_xid)
            self.root = wait_for("the accessible application", self._find_accessible)
            wait_for("the first name field to have the focus",
                     lambda: is_focused(self.control(pyatspi.ROLE_TEXT, "ชื่อคุณ")))
        except BaseException:
            self.stop()  # no test holds it yet to stop it
            raise

    def _start(self, program, args, env, stderr=None):
        """Starts the program. Its standard error goes where stderr says; by
        default to the test's own, and a copy is kept for a timeout's report."""
        self._copier = None
        if stderr is None:
            self.process = subprocess.Popen([program, *args], env=env, stderr=subprocess.PIPE)
            copy, lock = bytearray(), threading.Lock()

            def pass_on(pipe=self.process.stderr):
                for chunk in iter(lambda: os.read(pipe.fileno(), 65536), b""):
                    with lock:
                        copy.extend(chunk)
                    sys.stderr.buffer.write(chunk)
                    sys.stderr.buffer.flush()
                pipe.close()

            def so_far():
                with lock:
                    return copy.decode("utf-8", errors="replace")

            self._copier = threading.Thread(target=pass_on, daemon=True)
            self._copier.start()
            watch(self.process, so_far)
        else:
            self.process = subprocess.Popen([program, *args], env=env, stderr=stderr)
            watch(self.process, file_text(stderr) if hasattr(stderr, "fileno")
                  else lambda: "(not kept: the test reads it itself)")

    def _find_xid(self):
        out = subprocess.run(["xdotool", "search", "--all", "--onlyvisible", "--pid",
                              str(self.process.pid), "--name", TITLE],
                             capture_output=True, text=True).stdout.split()
        return out[0] if out else None

    def _find_accessible(self):
        desktop = pyatspi.Registry.getDesktop(0)
        for app in children(desktop):
            if app is not None and app.get_process_id() == self.process.pid:
                return app
        return None

    def window(self):
        for child in children(self.root):
            if child.name == TITLE:
                return child
        raise LookupError("main window")

    def control(self, role, name):
        for child in children(self.window()):
            if child.getRole() == role and child.name == name:
                return child
        raise LookupError(f"{role_words(role)} {name!r}")

    @property
    def edit1(self):
        return self.control(pyatspi.ROLE_TEXT, "ชื่อคุณ")

    @property
    def edit2(self):
        return self.control(pyatspi.ROLE_TEXT, "ชื่อคนรัก")

    @property
    def memo1(self):
        return self.control(pyatspi.ROLE_TEXT, "คำทำนาย")

    @property
    def predict(self):
        return self.control(pyatspi.ROLE_PUSH_BUTTON, "ทำนาย")

    @property
    def close(self):
        return self.control(pyatspi.ROLE_PUSH_BUTTON, "ปิด")

    def focused_name(self):
        for child in children(self.window()):
            if is_focused(child):
                return child.name
        return None

    def wait_focus(self, name):
        wait_for(f"the focus on {name!r}", lambda: self.focused_name() == name)

    def enter_names_by_keyboard(self, your_name, lover_name):
        """Types both names, walking on with Enter, up to the focus on Predict."""
        type_text(your_name)
        key("Return")
        self.wait_focus("ชื่อคนรัก")
        type_text(lover_name)
        key("Return")
        self.wait_focus("ทำนาย")

    def predict_by_keyboard(self, your_name, lover_name):
        """The typical use: both names, then Enter on Predict; returns the prediction."""
        self.enter_names_by_keyboard(your_name, lover_name)
        key("Return")
        prediction = wait_for("the prediction", lambda: text_of(self.memo1))
        self.wait_focus("ชื่อคุณ")
        return prediction

    def click(self, node, button=1):
        """A real mouse click in the middle of a control (button 3: the right one)."""
        extents = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        x, y = extents.x + extents.width // 2, extents.y + extents.height // 2
        # --sync waits for the pointer to move, 15 s in vain if it is there already.
        here = pointer()
        stays = (here.get("X"), here.get("Y")) == (str(x), str(y))
        sync = [] if stays else ["--sync"]
        # Separate clicks, as a user's are: a test that has just closed the
        # last menu by keyboard is faster than any hand. xdotool has closed
        # its display, so the server has time-stamped the last press, by the
        # time it returns; the margin covers the server's whole milliseconds.
        if stays and self._last_click and self._last_click[0] == button:
            gap = self._last_click[1] + DOUBLE_CLICK_SECONDS + 0.02 - time.monotonic()
            if gap > 0:
                time.sleep(gap)
        xdotool("mousemove", *sync, str(x), str(y), "click", str(button))
        self._last_click = (button, time.monotonic())

    def error_box(self):
        """The X window of an open error box, or None."""
        out = subprocess.run(["xdotool", "search", "--all", "--onlyvisible", "--pid",
                              str(self.process.pid), "--name", "^Error$"],
                             capture_output=True, text=True).stdout.split()
        return out[0] if out else None

    def error_box_text(self):
        for child in children(self.root):
            if child.name == "Error":
                return _find_text(child, ERROR_TEXT)
        return None

    def frame_geometry(self):
        """(x, y, width, height) of the window with the frame around it."""
        info = subprocess.run(["xwininfo", "-id", self.xid],
                              check=True, capture_output=True, text=True).stdout
        values = {k: int(v) for k, v in re.findall(
            r"^\s*(Absolute upper-left X|Absolute upper-left Y|Width|Height):\s*(-?\d+)",
            info, re.M)}
        extents = subprocess.run(["xprop", "-id", self.xid, "_NET_FRAME_EXTENTS"],
                                 check=True, capture_output=True, text=True).stdout
        found = re.findall(r"-?\d+", extents.split("=", 1)[-1]) if "=" in extents else []
        left, right, top, bottom = (int(v) for v in found) if len(found) == 4 else (0, 0, 0, 0)
        return (values["Absolute upper-left X"] - left, values["Absolute upper-left Y"] - top,
                values["Width"] + left + right, values["Height"] + top + bottom)

    def wait_exit(self, timeout=10):
        try:
            return self.process.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            try:
                shown = f"its window {self.window().name!r} is still there"
            except Exception:  # noqa: BLE001 - any failure means no window to read
                shown = "its window is not in the accessible tree"
            raise WaitTimeout(f"timed out waiting for the program to end: {shown}") from None

    def stop(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        unwatch(self.process)
        if self._copier is not None:
            self._copier.join(timeout=5)


def _find_text(node, wanted):
    if node.name == wanted or (node.getRole() == pyatspi.ROLE_LABEL and wanted in (node.name or "")):
        return node.name
    for child in children(node):
        found = _find_text(child, wanted)
        if found:
            return found
    return None


def screen_size():
    out = xdotool("getdisplaygeometry").split()
    return int(out[0]), int(out[1])
