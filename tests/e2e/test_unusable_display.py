# SPDX-License-Identifier: MIT
"""love-predict started with a display that is set but cannot be used.

    with-desktop.sh -- /usr/bin/python3 test_unusable_display.py PATH/TO/love-predict

Each case gets one line on standard error naming what could not be reached
and exit status 1, never Qt's abort and core dump; a usable platform later in
Qt's order still starts the window, and so does a display that answers, if
slowly. Displays that misbehave (refuse, never answer, answer late, stop
answering, go away during start-up) are played by fake_display.py.
"""

import os
import subprocess
import sys
import tempfile
import time
import unittest

import desktop
import fake_display
from desktop import App, environment, wait_for

PROGRAM = os.environ.get("LOVE_PREDICT", "love-predict")
DISPLAY_VARIABLES = ("DISPLAY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET", "QT_QPA_PLATFORM",
                     "XDG_SESSION_TYPE")


class UnusableDisplayTest(unittest.TestCase):
    def setUp(self):
        # A session's runtime folder with no compositor in it, as on an X11
        # desktop; without one, libwayland fails before it even looks.
        runtime = tempfile.TemporaryDirectory()
        self.addCleanup(runtime.cleanup)
        os.chmod(runtime.name, 0o700)
        self.runtime_dir = runtime.name

    def run_with(self, args=(), **values):
        values.setdefault("XDG_RUNTIME_DIR", self.runtime_dir)
        return desktop.run([PROGRAM, *args], env=environment(unset=DISPLAY_VARIABLES, **values),
                           timeout=60)

    def test_each_unusable_display_is_one_line_naming_it_and_status_1(self):
        real = os.environ["DISPLAY"]
        cases = [
            ("no X server there", {"DISPLAY": ":987"}, (), '":987"'),
            ("a screen the X server lacks", {"DISPLAY": real + ".7"}, (), f'"{real}.7"'),
            ("an unknown host", {"DISPLAY": "no-such-host.invalid:0"}, (),
             '"no-such-host.invalid:0"'),
            ("a Wayland display that is not there", {"WAYLAND_DISPLAY": "garbage"}, (),
             '"garbage"'),
            ("Wayland asked for, no compositor", {"QT_QPA_PLATFORM": "wayland"}, (),
             '"wayland-0"'),
            ("an unknown platform", {"QT_QPA_PLATFORM": "garbage"}, (), '"garbage"'),
            ("an unknown platform on the command line", {}, ("-platform", "garbage"),
             '"garbage"'),
            ("an unreachable display on the command line", {}, ("-display", ":987"), '":987"'),
        ]
        for case, values, args, named in cases:
            with self.subTest(case):
                result = self.run_with(args, **values)
                self.assertEqual(result.returncode, 1, result.stderr)
                self.assertEqual(result.stdout, "")
                lines = result.stderr.splitlines()
                self.assertEqual(len(lines), 1, result.stderr)
                self.assertTrue(lines[0].startswith("love-predict: "), lines[0])
                self.assertIn(named, lines[0])

    def test_the_missing_screen_and_runtime_folder_are_said(self):
        real = os.environ["DISPLAY"]
        result = self.run_with(DISPLAY=real + ".7")
        self.assertIn("no screen 7", result.stderr)
        result = self.run_with(XDG_RUNTIME_DIR="", QT_QPA_PLATFORM="wayland")
        self.assertIn("XDG_RUNTIME_DIR is not set", result.stderr)

    def assert_one_line(self, result, *wanted):
        self.assertEqual(result.returncode, 1, result.stderr)
        self.assertEqual(result.stdout, "")
        lines = result.stderr.splitlines()
        self.assertEqual(len(lines), 1, result.stderr)
        self.assertTrue(lines[0].startswith("love-predict: "), lines[0])
        for text in wanted:
            self.assertIn(text, lines[0])

    def test_a_refused_connection_is_said_in_one_line_and_nothing_else(self):
        server = fake_display.RefusingX11Server()
        self.addCleanup(server.close)
        wrong = os.path.join(self.runtime_dir, "wrong-cookie")
        open(wrong, "wb").close()
        subprocess.run(["xauth", "-q", "-f", wrong, "add", server.display, "MIT-MAGIC-COOKIE-1",
                        "0123456789abcdef0123456789abcdef"], check=True)
        for case, authority in (("a wrong cookie", wrong), ("no cookie file", "/nonexistent")):
            with self.subTest(case):
                result = self.run_with(DISPLAY=server.display, XAUTHORITY=authority)
                self.assert_one_line(result, f'"{server.display}"', "refused the connection")
        self.assertEqual(server.connections, 2, "one connection a start")

    def test_a_display_that_never_answers_is_said_within_ten_seconds(self):
        server = fake_display.SilentX11Server()
        self.addCleanup(server.close)
        started = time.monotonic()
        result = self.run_with(DISPLAY=server.display)
        self.assertLess(time.monotonic() - started, 10)
        self.assert_one_line(result, f'"{server.display}"', "does not answer")

    def test_a_display_that_stops_answering_is_said_within_ten_seconds_of_its_last_answer(self):
        # Far away (50 ms each way), and then it hangs: inside the server's
        # set-up reply, and later, among the replies to what Qt asks while it
        # sets up.
        for answers in (8, 16384):
            with self.subTest(bytes_answered=answers):
                proxy = fake_display.DelayingX11Proxy(os.environ["DISPLAY"], 0.05, answers)
                self.addCleanup(proxy.close)
                result = self.run_with(DISPLAY=proxy.display)
                ended = time.monotonic()
                self.assert_one_line(result, f'"{proxy.display}"', "does not answer")
                self.assertEqual(proxy.answered, answers, "the display hung where it was to")
                self.assertLess(ended - proxy.last_answer, 10)

    def test_a_far_display_that_answers_slowly_starts_the_window(self):
        # Each chunk held back 50 ms each way, as over ssh -X to a distant
        # host: Qt's start-up takes many round trips, seconds in all, and
        # the display answers every one of them.
        proxy = fake_display.DelayingX11Proxy(os.environ["DISPLAY"], 0.05)
        self.addCleanup(proxy.close)
        stderr = tempfile.TemporaryFile("w+")
        self.addCleanup(stderr.close)
        started = time.monotonic()
        process = subprocess.Popen(
            [PROGRAM], stderr=stderr, env=environment(unset=DISPLAY_VARIABLES,
                                                      DISPLAY=proxy.display,
                                                      XDG_RUNTIME_DIR=self.runtime_dir))
        self.addCleanup(process.wait)
        self.addCleanup(process.kill)

        def window_or_end():
            if process.poll() is not None:
                return ["ended"]
            return subprocess.run(["xdotool", "search", "--all", "--onlyvisible", "--pid",
                                   str(process.pid), "--name", desktop.TITLE],
                                  capture_output=True, text=True).stdout.split()

        xid = wait_for("the window through the far display", window_or_end, timeout=120)[0]
        stderr.seek(0)
        self.assertIsNone(process.poll(), f"it ended before its window showed: {stderr.read()!r}")
        # Longer than five seconds of start-up: where the whole start-up was
        # timed, the program gave up here.
        self.assertGreater(time.monotonic() - started, 5, "the proxy did not slow Qt down")
        # Closed as a user closes it, through the window manager: the
        # program ends as it does on a near display.
        desktop.xdotool("windowactivate", "--sync", xid)
        desktop.key("alt+F4")
        self.assertEqual(process.wait(timeout=60), 0)
        stderr.seek(0)
        self.assertEqual(stderr.read(), "")
        self.assertGreater(proxy.held_chunks, 100, "Qt's start-up went through the proxy")

    def test_a_display_lost_during_start_up_is_one_line_never_an_abort(self):
        # Cut right after the server's set-up reply, and later, among the
        # replies to what Qt asks while it sets up.
        for extra in (0, 16384):
            with self.subTest(bytes_after_setup=extra):
                proxy = fake_display.CuttingX11Proxy(os.environ["DISPLAY"], extra)
                self.addCleanup(proxy.close)
                result = self.run_with(DISPLAY=proxy.display)
                self.assert_one_line(result, f'"{proxy.display}"')

    def test_an_unreachable_wayland_display_falls_back_to_x11_as_qt_does(self):
        app = App(PROGRAM, extra_env={"WAYLAND_DISPLAY": "garbage",
                                      "XDG_RUNTIME_DIR": self.runtime_dir})
        self.addCleanup(app.stop)
        self.assertEqual(app.window().name, desktop.TITLE)
        app.click(app.close)
        self.assertEqual(app.wait_exit(), 0)


if __name__ == "__main__":
    if len(sys.argv) > 1 and not sys.argv[1].startswith("-"):
        PROGRAM = os.path.abspath(sys.argv.pop(1))
    unittest.main(verbosity=2)
