# SPDX-License-Identifier: MIT
"""love-predict on a bare X server, with no window manager to hand out the
keyboard focus.

    with-desktop.sh --no-window-manager -- /usr/bin/python3 test_no_window_manager.py \
        PATH/TO/love-predict
"""

import os
import sys
import unittest

from desktop import App, key, text_of, type_text, wait_for

PROGRAM = os.environ.get("LOVE_PREDICT", "love-predict")
PARAGRAPH_6_OPENING = "มีเขาเพียงผู้เดียวที่ชิดใกล้"


class NoWindowManagerTest(unittest.TestCase):
    def test_the_window_takes_the_focus_and_typing_works_at_once(self):
        # App waits for the caret in the first name field; the keys typed
        # then reach it with no click first.
        app = App(PROGRAM)
        self.addCleanup(app.stop)
        type_text("Somchai")
        wait_for("the first name typed", lambda: text_of(app.edit1) == "Somchai")
        key("Return")
        app.wait_focus("ชื่อคนรัก")
        type_text("Malee")
        key("Return")
        app.wait_focus("ทำนาย")
        key("Return")
        wait_for("the prediction", lambda: text_of(app.memo1).startswith(PARAGRAPH_6_OPENING))


if __name__ == "__main__":
    if len(sys.argv) > 1 and not sys.argv[1].startswith("-"):
        PROGRAM = os.path.abspath(sys.argv.pop(1))
    unittest.main(verbosity=2)
