# SPDX-License-Identifier: MIT
"""End-to-end tests of the main window and its name filter on a real X server.

    with-desktop.sh -- /usr/bin/python3 test_window.py PATH/TO/love-predict
"""

import os
import sys
import unittest

import desktop
import expected
from desktop import App, key, type_text, wait_for

PROGRAM = os.environ.get("LOVE_PREDICT", "love-predict")


class WindowTest(unittest.TestCase):
    def setUp(self):
        self.app = self.start_app()

    def start_app(self):
        app = App(PROGRAM)
        self.addCleanup(app.stop)
        return app

    def test_typical_use_by_keyboard_ends_in_the_paragraph_for_6(self):
        app = self.app
        app.enter_names_by_keyboard("Somchai", "Malee")
        self.assertEqual(desktop.text_of(app.memo1), "")
        key("Return")
        wait_for("the prediction", lambda: desktop.text_of(app.memo1))
        self.assertTrue(expected.is_paragraph_of(desktop.text_of(app.memo1), 6))
        app.wait_focus("ชื่อคุณ")
        self.assertEqual(desktop.text_of(app.edit1), "Somchai")
        self.assertEqual(desktop.text_of(app.edit2), "Malee")
        # The first name is selected: typing replaces it, and clears the prediction.
        type_text("Ann")
        wait_for("the new name", lambda: desktop.text_of(app.edit1) == "Ann")
        self.assertEqual(desktop.text_of(app.memo1), "")

    def test_each_love_number_shows_its_whole_paragraph(self):
        # First names that give 0 to 9 with "x" (the naive reference agrees).
        names = ["b", "a", "o", "oa", "ou", "e", "ea", "eo", "eoa", "eou"]
        self.assertEqual([expected.love_number(n, "x") for n in names], list(range(10)))
        app = self.app
        for number, name in enumerate(names):
            with self.subTest(paragraph=number):
                if number:
                    # Predict left the first name selected: typing replaces it.
                    app.wait_focus("ชื่อคุณ")
                shown = app.predict_by_keyboard(name, "x")
                self.assertIsNone(expected.paragraph_fault(shown, number))

    def test_the_window_opens_centred_frame_included(self):
        x, y, width, height = self.app.frame_geometry()
        screen_width, screen_height = desktop.screen_size()
        self.assertGreater(height, 290, "the window manager's frame is counted")
        self.assertLessEqual(abs((screen_width - width) // 2 - x), 1)
        self.assertLessEqual(abs((screen_height - height) // 2 - y), 1)

    def test_an_empty_second_name_makes_predict_do_nothing(self):
        app = self.app
        shown = app.predict_by_keyboard("Somchai", "Malee")
        self.assertTrue(expected.is_paragraph_of(shown, 6))
        # Into the second field by Tab and empty it with Backspace: neither is
        # typed into the first field, so the paragraph stays on show.
        key("Tab")
        app.wait_focus("ชื่อคนรัก")
        key("End", "shift+Home", "BackSpace")
        wait_for("the second name to be empty", lambda: desktop.text_of(app.edit2) == "")
        self.assertEqual(desktop.text_of(app.memo1), shown)
        app.click(app.predict)
        app.wait_focus("ทำนาย")
        # Tab is handled after the click: once it has moved the focus on, the
        # click has done all it does (an error box would have taken the key).
        key("Tab")
        app.wait_focus("คำทำนาย")
        self.assertIsNone(app.error_box(), "an error box came up")
        self.assertEqual(desktop.text_of(app.memo1), shown)

    def test_tab_walks_close_then_predict_then_the_prediction_box(self):
        app = self.app
        order = ["ชื่อคนรัก", "ปิด", "ทำนาย", "คำทำนาย", "ชื่อคุณ"]
        for name in order:
            key("Tab")
            app.wait_focus(name)

    def test_refused_characters_bring_up_the_error_box_in_either_field(self):
        app = self.app
        app.enter_names_by_keyboard("Somchai", "Malee")
        for field, refused in [("ชื่อคุณ", "7"), ("ชื่อคุณ", "ก"),
                               ("ชื่อคนรัก", "7"), ("ชื่อคนรัก", "ก")]:
            with self.subTest(field=field, refused=refused):
                first = field == "ชื่อคุณ"
                # A paragraph on show, which only the first field's keys clear.
                app.click(app.predict)
                app.wait_focus("ชื่อคุณ")
                shown = wait_for("the prediction", lambda: desktop.text_of(app.memo1))
                if not first:
                    key("Tab")
                    app.wait_focus(field)
                key("End")
                edit = app.edit1 if first else app.edit2
                before = desktop.text_of(edit)
                type_text(refused)
                wait_for("the box titled Error", app.error_box)
                self.assertEqual(wait_for("the message", app.error_box_text),
                                 desktop.ERROR_TEXT)
                key("Return")
                wait_for("the box to close", lambda: app.error_box() is None)
                app.wait_focus(field)
                self.assertEqual(desktop.text_of(edit), before)
                self.assertEqual(desktop.text_of(app.memo1), "" if first else shown)

    def test_each_way_of_closing_ends_the_program(self):
        def enter_on_the_close_button(app):
            for _ in range(2):
                key("Tab")
            app.wait_focus("ปิด")
            key("Return")

        ways = [
            ("click on Close", lambda app: app.click(app.close)),
            ("Enter on Close", enter_on_the_close_button),
            # openbox closes the active window the way its close box does.
            ("the close box", lambda app: key("alt+F4")),
        ]
        for i, (name, close) in enumerate(ways):
            with self.subTest(name):
                app = self.app if i == 0 else self.start_app()
                close(app)
                self.assertEqual(app.wait_exit(), 0)
                app.stop()


if __name__ == "__main__":
    if len(sys.argv) > 1 and not sys.argv[1].startswith("-"):
        PROGRAM = os.path.abspath(sys.argv.pop(1))
    unittest.main(verbosity=2)
