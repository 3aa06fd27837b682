# SPDX-License-Identifier: MIT
"""What other programs can do to love-predict's window, and what it must not
let them do: another X client destroying the window or killing the
program's connection to the X server, and assistive
technology acting on the window past the error box or editing the read-only
prediction box over AT-SPI.

    with-desktop.sh -- /usr/bin/python3 test_outside_actions.py PATH/TO/love-predict
"""

import os
import subprocess
import sys
import tempfile
import unittest

import pyatspi

import desktop
from desktop import App, is_focused, key, text_of, type_text, wait_for, xdotool

PROGRAM = os.environ.get("LOVE_PREDICT", "love-predict")
PARAGRAPH_6_OPENING = "มีเขาเพียงผู้เดียวที่ชิดใกล้"


def press(node):
    """What a screen reader does to activate a control."""
    action = node.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    action.doAction(names.index("Press"))


def error_box_button(app, name):
    """A button of the open error box, found as a screen reader finds it."""
    def find(node):
        if node.getRole() == pyatspi.ROLE_PUSH_BUTTON and node.name == name:
            return node
        return next(filter(None, (find(child) for child in desktop.children(node))), None)

    return wait_for(f"the error box's {name} button", lambda: next(filter(None, (
        find(child) for child in desktop.children(app.root)
        if child.getRole() == pyatspi.ROLE_ALERT)), None))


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
        wait_for("the second name", lambda: text_of(app.edit2) == "Bo")
        before = {name: field_state(app.control(pyatspi.ROLE_TEXT, name)) for name in ("ชื่อคุณ", "ชื่อคนรัก")}
        # Refused in the second field, which leaves the prediction box alone:
        # a Predict that acted past the box would show a paragraph.
        type_text("7")
        wait_for("the box titled Error", app.error_box)

        # An edit over AT-SPI is done, or refused, by the time its call returns.
        for name in ("ชื่อคุณ", "ชื่อคนรัก"):
            for how, edit in edits().items():
                with self.subTest(field=name, edit=how):
                    attempt(edit, app.control(pyatspi.ROLE_TEXT, name))
                    self.assertEqual(text_of(app.control(pyatspi.ROLE_TEXT, name)), before[name][0],
                                     "the field changed while the box is open")
        app.edit1.queryComponent().grabFocus()

        # A press over AT-SPI clicks 100 ms later, on a timer. Timers go off
        # in the order they were started, so once the box's own OK, pressed
        # last, has closed it, Predict and Close have been clicked too: and
        # neither may have acted while the box was open.
        press(app.predict)
        press(app.close)
        press(error_box_button(app, "OK"))
        wait_for("the box to close", lambda: app.error_box() is None)
        self.assertIsNone(app.process.poll(), "Close acted while the box was open")
        self.assertEqual(text_of(app.memo1), "", "Predict acted while the box was open")
        app.wait_focus("ชื่อคนรัก")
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
                # Done or refused by the time the call returns.
                self.assertEqual(text_of(app.memo1), paragraph)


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

    def test_the_error_box_destroyed_by_another_client_ends_as_if_closed(self):
        app = App(PROGRAM)
        self.addCleanup(app.stop)
        type_text("Ann")
        wait_for("the first name", lambda: text_of(app.edit1) == "Ann")
        type_text("7")
        xdotool("windowclose", wait_for("the box titled Error", app.error_box))
        # The window goes on, as after OK: the focus back in the field, the
        # keyboard and the mouse working.
        app.wait_focus("ชื่อคุณ")
        type_text("Bo")
        wait_for("the typing to reach the field", lambda: text_of(app.edit1) == "AnnBo")
        app.click(app.close)
        self.assertEqual(app.wait_exit(), 0)


class KilledConnectionTest(unittest.TestCase):
    def test_a_killed_x_connection_is_one_line_and_status_1(self):
        # xkill closes the program's connection, as a server going away does.
        # A session's runtime folder, as users have, or Qt warns of its lack.
        runtime = tempfile.TemporaryDirectory()
        self.addCleanup(runtime.cleanup)
        os.chmod(runtime.name, 0o700)
        for box_open in (False, True):
            with self.subTest(box_open=box_open), tempfile.TemporaryFile("w+") as stderr:
                app = App(PROGRAM, extra_env={"XDG_RUNTIME_DIR": runtime.name}, stderr=stderr)
                self.addCleanup(app.stop)
                if box_open:
                    type_text("7")
                    wait_for("the box titled Error", app.error_box)
                subprocess.run(["xkill", "-id", app.xid], check=True, capture_output=True)
                self.assertEqual(app.wait_exit(), 1)
                stderr.seek(0)
                lines = stderr.read().splitlines()
                self.assertEqual(len(lines), 1, lines)
                self.assertEqual(lines[0], "love-predict: lost the connection to the X display "
                                 f'"{os.environ["DISPLAY"]}"')


if __name__ == "__main__":
    if len(sys.argv) > 1 and not sys.argv[1].startswith("-"):
        PROGRAM = os.path.abspath(sys.argv.pop(1))
    unittest.main(verbosity=2)
