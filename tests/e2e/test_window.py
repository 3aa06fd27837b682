# SPDX-License-Identifier: MIT
"""End-to-end tests of the main window and its name filter on a real X server.

    with-desktop.sh -- /usr/bin/python3 test_window.py PATH/TO/love-predict
"""

import os
import sys
import unittest

import desktop
from desktop import App, key, type_text, wait_for

PROGRAM = os.environ.get("LOVE_PREDICT", "love-predict")
PARAGRAPH_6_OPENING = "มีเขาเพียงผู้เดียวที่ชิดใกล้"


class WindowTest(unittest.TestCase):
    def setUp(self):
        self.app = App(PROGRAM)
        self.addCleanup(self.app.stop)

    def test_typical_use_by_keyboard_ends_in_the_paragraph_for_6(self):
        app = self.app
        app.enter_names_by_keyboard("Somchai", "Malee")
        self.assertEqual(desktop.text_of(app.memo1), "")
        key("Return")
        wait_for("the prediction", lambda: desktop.text_of(app.memo1))
        self.assertTrue(desktop.text_of(app.memo1).startswith(PARAGRAPH_6_OPENING))
        app.wait_focus("ชื่อคุณ")
        self.assertEqual(desktop.text_of(app.edit1), "Somchai")
        self.assertEqual(desktop.text_of(app.edit2), "Malee")
        # The first name is selected: typing replaces it, and clears the prediction.
        type_text("Ann")
        wait_for("the new name", lambda: desktop.text_of(app.edit1) == "Ann")
        self.assertEqual(desktop.text_of(app.memo1), "")

    def test_the_window_opens_centred_frame_included(self):
        x, y, width, height = self.app.frame_geometry()
        screen_width, screen_height = desktop.screen_size()
        self.assertGreater(height, 290, "the window manager's frame is counted")
        self.assertLessEqual(abs((screen_width - width) // 2 - x), 1)
        self.assertLessEqual(abs((screen_height - height) // 2 - y), 1)

    def test_an_empty_second_name_makes_predict_do_nothing(self):
        app = self.app
        type_text("Somchai")
        app.click(app.predict)
        app.wait_focus("ทำนาย")
        self.assertEqual(desktop.text_of(app.memo1), "")
        self.assertIsNone(app.error_box())

    def test_tab_walks_close_then_predict_then_the_prediction_box(self):
        app = self.app
        order = ["ชื่อคนรัก", "ปิด", "ทำนาย", "คำทำนาย", "ชื่อคุณ"]
        for name in order:
            key("Tab")
            app.wait_focus(name)

    def test_refused_characters_bring_up_the_error_box(self):
        app = self.app
        type_text("Ann")
        for refused in ["7", "ก"]:
            with self.subTest(refused=refused):
                type_text(refused)
                box = wait_for("the box titled Error", app.error_box)
                self.assertEqual(wait_for("the message", app.error_box_text),
                                 desktop.ERROR_TEXT)
                key("Return")
                wait_for("the box to close", lambda: app.error_box() is None)
                app.wait_focus("ชื่อคุณ")
                self.assertEqual(desktop.text_of(app.edit1), "Ann")
                del box

    def test_the_close_button_ends_the_program(self):
        app = self.app
        app.click(app.close)
        self.assertEqual(app.wait_exit(), 0)

    def test_enter_on_the_close_button_ends_the_program(self):
        app = self.app
        for _ in range(2):
            key("Tab")
        app.wait_focus("ปิด")
        key("Return")
        self.assertEqual(app.wait_exit(), 0)

    def test_the_close_box_ends_the_program(self):
        key("alt+F4")  # openbox closes the active window the way its close box does
        self.assertEqual(self.app.wait_exit(), 0)


if __name__ == "__main__":
    if len(sys.argv) > 1 and not sys.argv[1].startswith("-"):
        PROGRAM = os.path.abspath(sys.argv.pop(1))
    unittest.main(verbosity=2)
