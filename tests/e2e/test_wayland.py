# SPDX-License-Identifier: MIT
"""love-predict on a Wayland desktop: typed with wtype, read back over AT-SPI.

    with-sway.sh --copy love-predict --copy desktop.py --copy test_wayland.py -- \
        /usr/bin/python3 @test_wayland.py @love-predict [SCREENSHOT.png]

The program is started as a user starts it there: no platform named, Qt
picks Wayland because the session has a Wayland display and no X server.
"""

import os
import subprocess
import sys
import tempfile
import unittest

import pyatspi

import desktop
import fake_display
from desktop import App, children, is_focused, text_of, wait_for

PROGRAM = os.environ.get("LOVE_PREDICT", "love-predict")
SCREENSHOT = None
PARAGRAPH_6_OPENING = "มีเขาเพียงผู้เดียวที่ชิดใกล้"
THAI_FONTS = ("/tlwg/", "NotoSansThai", "NotoSerifThai")


def wtype(*args):
    """One step of keys. Each wtype run makes a new virtual keyboard whose
    first key can be lost, so every step starts with a lone Shift."""
    subprocess.run(["wtype", "-k", "Shift_L", *args], check=True)


def mapped_files(pid):
    with open(f"/proc/{pid}/maps", encoding="utf-8") as maps:
        return {line.split()[-1] for line in maps if len(line.split()) >= 6}


class WaylandApp(App):
    """A love-predict on Wayland: no X window to look for, only its accessible tree."""

    def __init__(self, program, extra_env=None):
        env = dict(os.environ)
        env["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"
        env.update(extra_env or {})
        self.stderr = tempfile.TemporaryFile(mode="w+")
        self._start(program, (), env, self.stderr)
        self.xid = None
        try:
            self.root = wait_for("the accessible application", self._find_accessible)
            wait_for("the first name field to have the focus",
                     lambda: is_focused(self.control(pyatspi.ROLE_TEXT, "ชื่อคุณ")))
            # Keys reach the window once the compositor has given it the
            # keyboard, which Qt reports as the window becoming active.
            wait_for("the window to be active",
                     lambda: self.window().getState().contains(pyatspi.STATE_ACTIVE))
        except BaseException:
            self.stop()
            raise

    def error_box(self):
        for child in children(self.root):
            if child is not None and child.name == "Error":
                return child
        return None

    def stderr_lines(self):
        self.stderr.seek(0)
        return self.stderr.read().splitlines()

    def stop(self):
        super().stop()
        self.stderr.close()


def selection(node):
    text = node.queryText()
    return [text.getSelection(i) for i in range(text.getNSelections())]


class WaylandTest(unittest.TestCase):
    def setUp(self):
        self.app = WaylandApp(PROGRAM)
        self.addCleanup(self.app.stop)

    def test_it_runs_on_wayland_and_shows_its_thai_window(self):
        files = mapped_files(self.app.process.pid)
        self.assertTrue(any("libqwayland" in f for f in files), "the Wayland platform plugin")
        self.assertFalse(any("libqxcb" in f for f in files), "not X11 through a back door")
        self.assertTrue(any(any(font in f for font in THAI_FONTS) for f in files),
                        "a font with Thai glyphs is open, so the captions are not boxes")
        self.assertEqual(self.app.window().name, desktop.TITLE)

    def test_typical_use_by_keyboard_then_enter_on_close(self):
        app = self.app
        wtype("Somchai", "-k", "Return")
        app.wait_focus("ชื่อคนรัก")
        wtype("Malee", "-k", "Return")
        app.wait_focus("ทำนาย")
        self.assertEqual(text_of(app.memo1), "")
        wtype("-k", "Return")
        wait_for("the prediction", lambda: text_of(app.memo1))
        self.assertTrue(text_of(app.memo1).startswith(PARAGRAPH_6_OPENING))
        app.wait_focus("ชื่อคุณ")
        self.assertEqual((text_of(app.edit1), text_of(app.edit2)), ("Somchai", "Malee"))
        self.assertEqual(selection(app.edit1), [(0, len("Somchai"))])

        shot = SCREENSHOT or os.path.join(os.environ["HOME"], "wayland.png")
        subprocess.run(["grim", shot], check=True)
        self.assertGreater(os.path.getsize(shot), 0)

        wtype("-k", "Tab", "-k", "Tab")
        app.wait_focus("ปิด")
        wtype("-k", "Return")
        self.assertEqual(app.wait_exit(), 0, "\n".join(app.stderr_lines()))
        # The compositor places windows on Wayland; the program must not
        # complain that it cannot.
        for line in app.stderr_lines():
            self.assertNotRegex(line, r"(?i)position|centre|center|requestActivate", line)

    def test_a_refused_digit_brings_up_the_error_box_and_changes_nothing(self):
        app = self.app
        wtype("Ann", "-k", "Return")
        app.wait_focus("ชื่อคนรัก")
        wtype("Bo")
        wait_for("the second name", lambda: text_of(app.edit2) == "Bo")
        wtype("7")
        box = wait_for("the box titled Error", app.error_box)
        self.assertEqual(desktop._find_text(box, desktop.ERROR_TEXT), desktop.ERROR_TEXT)
        wtype("-k", "Return")
        wait_for("the box to close", lambda: app.error_box() is None)
        app.wait_focus("ชื่อคนรัก")
        self.assertEqual((text_of(app.edit1), text_of(app.edit2)), ("Ann", "Bo"))
        self.assertIsNone(app.process.poll())


class LostCompositorTest(unittest.TestCase):
    def test_the_compositor_lost_is_said_once_and_status_1(self):
        # The connection goes through a proxy that then cuts it, as the
        # compositor dying does, without ending the session's compositor.
        real = os.path.join(os.environ["XDG_RUNTIME_DIR"], os.environ["WAYLAND_DISPLAY"])
        proxy = fake_display.WaylandProxy(real)
        self.addCleanup(proxy.close)
        app = WaylandApp(PROGRAM, {"WAYLAND_DISPLAY": proxy.path})
        self.addCleanup(app.stop)
        proxy.cut()
        self.assertEqual(app.wait_exit(), 1)
        self.assertEqual(app.stderr_lines(), [
            f'love-predict: lost the connection to the Wayland display "{proxy.path}"'])


if __name__ == "__main__":
    if len(sys.argv) > 1 and not sys.argv[1].startswith("-"):
        PROGRAM = os.path.abspath(sys.argv.pop(1))
    if len(sys.argv) > 1 and sys.argv[1].endswith(".png"):
        SCREENSHOT = os.path.abspath(sys.argv.pop(1))
    unittest.main(verbosity=2)
