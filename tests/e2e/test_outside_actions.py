# SPDX-License-Identifier: MIT
"""What other programs can do to love-predict's window, and what it must not
let them do: another X client destroying the window, and assistive
technology acting on the window past the error box or editing the read-only
prediction box over AT-SPI.

    with-desktop.sh -- /usr/bin/python3 test_outside_actions.py PATH/TO/love-predict
"""

import os
import sys
import time
import unittest

import pyatspi

import desktop
from desktop import App, is_focused, key, text_of, type_text, wait_for, xdotool

PROGRAM = os.environ.get("LOVE_PREDICT", "love-predict")
PARAGRAPH_6_OPENING = "มีเขาเพียงผู้เดียวที่ชิดใกล้"


def stays(what, predicate, seconds=1.0):
    """Checks that predicate() holds throughout a bounded while."""
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if not predicate():
            raise AssertionError(what)
        time.sleep(0.05)


def press(node):
    """What a screen reader does to activate a control."""
    action = node.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    action.doAction(names.index("Press"))


def edits():
    """The three ways AT-SPI edits a text; each returns whether it says it did."""
    return {
        "setTextContents": lambda node: node.queryEditableText().setTextContents("Zed"),
        "insertText": lambda node: node.queryEditableText().insertText(0, "Zed", 3),
        "deleteText": lambda node: node.queryEditableText().deleteText(0, 2),
    }


def attempt(edit, node):
    try:
        return edit(node)
    except NotImplementedError:  # no editable-text interface at all: refused too
        return False


def field_state(node):
    text = node.queryText()
    return (text_of(node), text.caretOffset,
            [text.getSelection(i) for i in range(text.getNSelections())])


class ErrorBoxHoldsTheWindowTest(unittest.TestCase):
    def test_while_the_box_is_open_nothing_in_the_window_acts(self):
        app = App(PROGRAM)
        self.addCleanup(app.stop)
        type_text("Ann")
        key("Return")
        app.wait_focus("ชื่อคนรัก")
        type_text("Bo")
        key("shift+Tab")
        app.wait_focus("ชื่อคุณ")
        before = {name: field_state(app.control(pyatspi.ROLE_TEXT, name)) for name in ("ชื่อคุณ", "ชื่อคนรัก")}
        type_text("7")
        wait_for("the box titled Error", app.error_box)

        press(app.predict)
        stays("no prediction while the box is open", lambda: text_of(app.memo1) == "")
        press(app.close)
        stays("the program and its box stay", lambda: app.process.poll() is None
              and app.error_box() is not None)
        for name in ("ชื่อคุณ", "ชื่อคนรัก"):
            for how, edit in edits().items():
                with self.subTest(field=name, edit=how):
                    attempt(edit, app.control(pyatspi.ROLE_TEXT, name))
                    stays("the field unchanged while the box is open",
                          lambda: text_of(app.control(pyatspi.ROLE_TEXT, name)) == before[name][0], 0.3)
        app.edit2.queryComponent().grabFocus()

        key("Return")
        wait_for("the box to close", lambda: app.error_box() is None)
        app.wait_focus("ชื่อคุณ")
        after = {name: field_state(app.control(pyatspi.ROLE_TEXT, name)) for name in ("ชื่อคุณ", "ชื่อคนรัก")}
        self.assertEqual(after, before)
        self.assertEqual(text_of(app.memo1), "")
        self.assertIsNone(app.process.poll())


class ReadOnlyPredictionBoxTest(unittest.TestCase):
    def test_the_prediction_box_refuses_edits_from_assistive_technology(self):
        app = App(PROGRAM)
        self.addCleanup(app.stop)
        paragraph = app.predict_by_keyboard("Somchai", "Malee")
        self.assertTrue(paragraph.startswith(PARAGRAPH_6_OPENING))
        for how, edit in edits().items():
            with self.subTest(edit=how):
                self.assertFalse(attempt(edit, app.memo1))
                stays("the paragraph unchanged", lambda: text_of(app.memo1) == paragraph, 0.3)


class DestroyedWindowTest(unittest.TestCase):
    def test_the_program_ends_when_another_client_destroys_its_window(self):
        for box_open in (False, True):
            with self.subTest(box_open=box_open):
                app = App(PROGRAM)
                self.addCleanup(app.stop)
                if box_open:
                    type_text("7")
                    wait_for("the box titled Error", app.error_box)
                xdotool("windowclose", app.xid)
                self.assertEqual(app.wait_exit(), 0)


if __name__ == "__main__":
    if len(sys.argv) > 1 and not sys.argv[1].startswith("-"):
        PROGRAM = os.path.abspath(sys.argv.pop(1))
    unittest.main(verbosity=2)
