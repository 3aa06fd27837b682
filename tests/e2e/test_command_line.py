# SPDX-License-Identifier: MIT
"""love-predict's command line: --help, --version, Qt's own options, mistakes.

    with-desktop.sh -- /usr/bin/python3 test_command_line.py PATH/TO/love-predict VERSION

VERSION is the project version the build was configured with.
"""

import errno
import os
import subprocess
import sys
import tempfile
import unittest

import desktop
from desktop import App, environment, has_loaded, wait_for

PROGRAM = os.environ.get("LOVE_PREDICT", "love-predict")
VERSION = os.environ.get("LOVE_PREDICT_VERSION", "")
DISPLAY_VARIABLES = ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE")


# The same answers whatever the display: on this desktop, with none at all,
# and with one that cannot be reached.
DISPLAYS = {
    "on a desktop": lambda: environment(),
    "without a display": lambda: environment(unset=DISPLAY_VARIABLES),
    "with an unreachable display": lambda: environment(unset=DISPLAY_VARIABLES, DISPLAY=":987"),
}


def run(args, env):
    return desktop.run([PROGRAM, *args], env=env, timeout=30)


class CommandLineTest(unittest.TestCase):
    def test_version_and_help_answer_on_standard_output_and_exit_0(self):
        version = (f"love-predict {VERSION}\n"
                   "Copyright (c) 2026 The love-predict developers\n"
                   "License: MIT\n")
        for where, env in DISPLAYS.items():
            with self.subTest(where, option="--version"):
                result = run(["--version"], env())
                self.assertEqual((result.returncode, result.stdout, result.stderr),
                                 (0, version, ""))
            with self.subTest(where, option="--help"):
                result = run(["--help"], env())
                self.assertEqual((result.returncode, result.stderr), (0, ""))
                self.assertTrue(result.stdout.startswith("Usage: love-predict [OPTION]...\n"))
                for option in ("--help", "--version", "-platform", "-display", "Exit status"):
                    self.assertIn(option, result.stdout)

    def test_an_answer_that_cannot_be_written_is_said_on_standard_error_and_status_1(self):
        # A full disk (/dev/full refuses every write) and a standard output
        # that was closed (love-predict --help >&-).
        outputs = {
            "a full disk": (lambda: os.open("/dev/full", os.O_WRONLY), errno.ENOSPC),
            "a closed output": (None, errno.EBADF),
        }
        for option, what in (("--help", "help"), ("--version", "version")):
            for where, (opener, error) in outputs.items():
                with self.subTest(option, output=where):
                    stdout = opener() if opener else None
                    try:
                        result = subprocess.run(
                            [PROGRAM, option], stdout=stdout, stderr=subprocess.PIPE, text=True,
                            timeout=30, preexec_fn=None if opener else lambda: os.close(1))
                    finally:
                        if stdout is not None:
                            os.close(stdout)
                    self.assertEqual((result.returncode, result.stderr),
                                     (1, f"love-predict: cannot write the {what}: "
                                         f"{os.strerror(error)}\n"))

    def test_a_wrong_command_line_is_one_line_on_standard_error_and_status_2(self):
        mistakes = [["--bogus"], ["-x"], ["--help=all"], ["Somchai"], ["-platform"],
                    ["-style", "Fusion", "--nonsense"], ["--", "Malee"]]
        for where, env in DISPLAYS.items():
            for args in mistakes:
                with self.subTest(where, args=args):
                    result = run(args, env())
                    self.assertEqual((result.returncode, result.stdout), (2, ""))
                    lines = result.stderr.splitlines()
                    self.assertEqual(len(lines), 1, result.stderr)
                    self.assertTrue(lines[0].startswith("love-predict: "), lines[0])
                    self.assertIn(f"'{args[-1]}'", lines[0])

    def test_qt_options_with_one_or_two_dashes_reach_qt(self):
        # -name sets the X11 instance name of the window, which shows whether
        # Qt took the option (and its value) rather than merely not minding it.
        for args in (["-name", "one-dash", "-style", "Fusion"],
                     ["--name", "two-dashes", "--reverse", "-style=Fusion"]):
            with self.subTest(args=args):
                app = App(PROGRAM, args=args)
                self.addCleanup(app.stop)
                wm_class = subprocess.run(["xprop", "-id", app.xid, "WM_CLASS"], check=True,
                                          capture_output=True, text=True).stdout
                self.assertIn(f'"{args[1]}"', wm_class)
                app.click(app.close)
                self.assertEqual(app.wait_exit(), 0)

    def test_display_on_the_command_line_counts_as_a_display(self):
        app = App(PROGRAM, args=["-display", os.environ["DISPLAY"]],
                  unset_env=DISPLAY_VARIABLES)
        self.addCleanup(app.stop)
        self.assertEqual(app.window().name, desktop.TITLE)
        app.click(app.close)
        self.assertEqual(app.wait_exit(), 0)

    def test_platform_on_the_command_line_counts_as_a_chosen_platform(self):
        for args in (["-platform", "offscreen"], ["--platform", "offscreen"]):
            with self.subTest(args=args), tempfile.TemporaryFile(mode="w+") as stderr:
                process = subprocess.Popen([PROGRAM, *args],
                                           env=environment(unset=DISPLAY_VARIABLES),
                                           stdout=subprocess.DEVNULL, stderr=stderr)
                desktop.watch(process, desktop.file_text(stderr))
                try:
                    wait_for("the offscreen plugin", lambda: process.poll() is None
                             and has_loaded(process.pid, "libqoffscreen"))
                finally:
                    process.kill()
                    process.wait()
                    desktop.unwatch(process)
                self.assertEqual(process.returncode, -9, "it ran until it was killed")
                stderr.seek(0)
                self.assertNotIn("love-predict:", stderr.read())


if __name__ == "__main__":
    if len(sys.argv) > 2 and not sys.argv[1].startswith("-"):
        PROGRAM = os.path.abspath(sys.argv.pop(1))
        VERSION = sys.argv.pop(1)
    unittest.main(verbosity=2)
