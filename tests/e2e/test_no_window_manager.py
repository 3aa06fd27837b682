# SPDX-License-Identifier: MIT
"""love-predict on a bare X server, with no window manager to hand out the
keyboard focus or to place the window.

    with-desktop.sh --no-window-manager -- /usr/bin/python3 test_no_window_manager.py \
        PATH/TO/love-predict
"""

import os
import sys
import unittest

import desktop
from desktop import App, text_of

PROGRAM = os.environ.get("LOVE_PREDICT", "love-predict")
PARAGRAPH_6_OPENING = "มีเขาเพียงผู้เดียวที่ชิดใกล้"


class NoWindowManagerTest(unittest.TestCase):
    def test_the_window_takes_the_focus_and_typing_works_at_once(self):
        # App waits for the caret in the first name field; the keys typed
        # then reach it with no click first.
        app = App(PROGRAM)
        self.addCleanup(app.stop)
        prediction = app.predict_by_keyboard("Somchai", "Malee")
        self.assertEqual(text_of(app.edit1), "Somchai")
        self.assertTrue(prediction.startswith(PARAGRAPH_6_OPENING), prediction)

    def test_the_window_opens_centred_by_itself(self):
        # Under a window manager (openbox) the manager centres it; here only
        # the program can, and Qt alone would leave it in the top left corner.
        # App has waited for the focus in the first field: it has been shown.
        app = App(PROGRAM)
        self.addCleanup(app.stop)
        x, y, width, height = app.frame_geometry()
        screen_width, screen_height = desktop.screen_size()
        where = f"the window at {(x, y, width, height)} on a {screen_width}x{screen_height} screen"
        self.assertLessEqual(abs((screen_width - width) // 2 - x), 1, where)
        self.assertLessEqual(abs((screen_height - height) // 2 - y), 1, where)


if __name__ == "__main__":
    if len(sys.argv) > 1 and not sys.argv[1].startswith("-"):
        PROGRAM = os.path.abspath(sys.argv.pop(1))
    unittest.main(verbosity=2)
