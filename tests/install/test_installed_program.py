# SPDX-License-Identifier: MIT
"""Starts the installed love-predict the way a desktop menu does, from its
desktop entry, on a real X display, and uses it once.

    with-desktop.sh -- /usr/bin/python3 test_installed_program.py DESKTOP_ENTRY PROGRAM

PROGRAM is where the program was installed (/usr/games/love-predict); the
entry's Exec= must reach it through PATH.
"""

import configparser
import os
import re
import shutil
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
import desktop  # noqa: E402
from desktop import App, key, type_text, wait_for  # noqa: E402

DESKTOP_ENTRY = PROGRAM = None
PARAGRAPH_6_OPENING = "มีเขาเพียงผู้เดียวที่ชิดใกล้"


def window_property(xid, name):
    out = subprocess.run(["xprop", "-id", xid, name], check=True, capture_output=True,
                         text=True).stdout
    return out.split("=", 1)[1].strip() if "=" in out else None


class InstalledProgramTest(unittest.TestCase):
    def test_the_menu_entry_opens_a_window_that_predicts_and_closes(self):
        parser = configparser.ConfigParser(interpolation=None)
        parser.optionxform = str
        parser.read(DESKTOP_ENTRY, encoding="utf-8")
        entry = parser["Desktop Entry"]
        command = entry["Exec"].split()[0]
        self.assertEqual(shutil.which(command), PROGRAM)

        app = App(shutil.which(command))
        self.addCleanup(app.stop)
        self.assertEqual(app.window().name, desktop.TITLE)
        # The desktop ties the window to its entry (icon, name in the task
        # list) by the class half of WM_CLASS.
        wm_class = re.findall(r'"([^"]*)"', window_property(app.xid, "WM_CLASS"))
        self.assertEqual(wm_class[-1], entry["StartupWMClass"])
        self.assertIn("32 x 32", subprocess.run(
            ["xprop", "-id", app.xid, "_NET_WM_ICON"], check=True, capture_output=True,
            text=True).stdout)

        type_text("Somchai")
        key("Return")
        app.wait_focus("ชื่อคนรัก")
        type_text("Malee")
        app.click(app.predict)
        wait_for("the prediction", lambda: desktop.text_of(app.memo1))
        self.assertTrue(desktop.text_of(app.memo1).startswith(PARAGRAPH_6_OPENING))
        app.click(app.close)
        self.assertEqual(app.wait_exit(), 0)


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    DESKTOP_ENTRY, PROGRAM = sys.argv[1], sys.argv[2]
    unittest.main(argv=sys.argv[:1], verbosity=2)
