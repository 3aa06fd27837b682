# SPDX-License-Identifier: MIT
"""Drives love-predict on a real X display the way a user does.

Input goes in as real X events (xdotool); what the window shows is read back
over the AT-SPI accessibility bus, so the tests see what a screen reader sees.
Run under with-desktop.sh, with Debian's /usr/bin/python3 (for pyatspi).
"""

import os
import re
import subprocess
import time

import pyatspi

TITLE = "โปรแกรมทำนายความรักจากชื่อ"
ERROR_TEXT = "กรุณาใส่ตัวอักษรภาษาอังกฤษเท่านั้น"
# Qt takes a second press of the same button at the same place within this
# long of the first for a double-click: its own default, as no desktop
# settings service here tells it otherwise. A double right-click opens the
# context menu on the press and closes it again on the double-click.
DOUBLE_CLICK_SECONDS = 0.4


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
            raise AssertionError(f"timed out waiting for {what}")
        time.sleep(interval)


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
        self.process = subprocess.Popen([program, *args], env=env, stderr=stderr)
        self._last_click = None  # button, and when xdotool had sent it
        self.xid = wait_for("the main window", self._find_xid)
        self.root = wait_for("the accessible application", self._find_accessible)
        wait_for("the first name field to have the focus",
                 lambda: is_focused(self.control(pyatspi.ROLE_TEXT, "ชื่อคุณ")))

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
        return self.process.wait(timeout=timeout)

    def stop(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()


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
