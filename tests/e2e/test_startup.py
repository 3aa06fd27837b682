# SPDX-License-Identifier: MIT
"""Starting love-predict with and without a desktop.

    with-desktop.sh -- /usr/bin/python3 test_startup.py PATH/TO/love-predict

Without a display the program says so in one line and exits with status 1;
a platform the user names in QT_QPA_PLATFORM is used even then.
"""

import os
import subprocess
import sys
import tempfile
import unittest

import desktop
from desktop import App, environment, has_loaded, wait_for

PROGRAM = os.environ.get("LOVE_PREDICT", "love-predict")
NO_DISPLAY = ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")


class StartupTest(unittest.TestCase):
    def test_without_a_display_it_says_so_in_one_line_and_exits_1(self):
        cases = {
            "nothing set": environment(unset=NO_DISPLAY),
            "all set but empty": environment(unset=NO_DISPLAY, DISPLAY="", WAYLAND_DISPLAY="",
                                             QT_QPA_PLATFORM=""),
        }
        for case, env in cases.items():
            with self.subTest(case):
                result = desktop.run([PROGRAM], env=env, timeout=30)
                self.assertEqual(result.returncode, 1)
                self.assertEqual(result.stdout, "")
                lines = result.stderr.splitlines()
                self.assertEqual(len(lines), 1, result.stderr)
                self.assertIn("needs a graphical desktop", lines[0])

    def test_a_platform_named_in_qt_qpa_platform_is_used_without_display_variables(self):
        # X11 through Qt's own -display option: the window comes up and works.
        app = App(PROGRAM, extra_env={"QT_QPA_PLATFORM": "xcb"},
                  args=["-display", os.environ["DISPLAY"]],
                  unset_env=("DISPLAY", "WAYLAND_DISPLAY"))
        self.addCleanup(app.stop)
        self.assertEqual(app.window().name, desktop.TITLE)
        app.click(app.close)
        self.assertEqual(app.wait_exit(), 0)

    def test_the_offscreen_platform_runs_until_killed(self):
        with tempfile.TemporaryFile(mode="w+") as stderr:
            process = subprocess.Popen(
                [PROGRAM], env=environment(unset=NO_DISPLAY, QT_QPA_PLATFORM="offscreen"),
                stdout=subprocess.DEVNULL, stderr=stderr)
            desktop.watch(process, desktop.file_text(stderr))
            try:
                # Qt has loaded the platform plugin it was asked for: the
                # program is past its own check and running on it.
                wait_for("the offscreen plugin", lambda: process.poll() is None
                         and has_loaded(process.pid, "libqoffscreen"))
                self.assertIsNone(process.poll())
            finally:
                process.kill()
                process.wait()
                desktop.unwatch(process)
            self.assertEqual(process.returncode, -9, "it ran until it was killed")
            stderr.seek(0)
            self.assertNotIn("graphical desktop", stderr.read())


if __name__ == "__main__":
    if len(sys.argv) > 1 and not sys.argv[1].startswith("-"):
        PROGRAM = os.path.abspath(sys.argv.pop(1))
    unittest.main(verbosity=2)
