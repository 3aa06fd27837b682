# SPDX-License-Identifier: MIT
"""What a screen reader gets from love-predict, read over the AT-SPI bus.

    with-desktop.sh -- /usr/bin/python3 test_accessibility.py PATH/TO/love-predict
"""

import os
import sys
import unittest

import pyatspi

import desktop
from desktop import App, children, key, role_of, role_words, type_text, wait_for

PROGRAM = os.environ.get("LOVE_PREDICT", "love-predict")

# Every control of the window: role, name, and states it must have.
CONTROLS = [
    (pyatspi.ROLE_LABEL, "ชื่อคุณ", {"read only"}),
    (pyatspi.ROLE_LABEL, "ชื่อคนรัก", {"read only"}),
    (pyatspi.ROLE_LABEL, "คำทำนาย", {"read only"}),
    (pyatspi.ROLE_TEXT, "ชื่อคุณ", {"editable", "focusable"}),
    (pyatspi.ROLE_TEXT, "ชื่อคนรัก", {"editable", "focusable"}),
    (pyatspi.ROLE_TEXT, "คำทำนาย", {"read only", "multi line", "focusable"}),
    (pyatspi.ROLE_PUSH_BUTTON, "ทำนาย", {"focusable"}),
    (pyatspi.ROLE_PUSH_BUTTON, "ปิด", {"focusable"}),
]


def states(node):
    return {pyatspi.stateToString(s) for s in node.getState().getStates()}


def action_names(node):
    action = node.queryAction()
    return [action.getName(i) for i in range(action.nActions)]


def press(node):
    """What a screen reader does to activate a control."""
    node.queryAction().doAction(action_names(node).index("Press"))


def related(node, relation):
    for r in node.getRelationSet():
        if r.getRelationType() == relation:
            return [r.getTarget(i) for i in range(r.getNTargets())]
    return []


class AccessibilityTest(unittest.TestCase):
    def setUp(self):
        self.app = App(PROGRAM)
        self.addCleanup(self.app.stop)

    def test_the_window_is_an_active_frame_named_by_its_title(self):
        window = self.app.window()
        self.assertEqual(role_of(window), pyatspi.ROLE_FRAME)
        self.assertEqual(window.name, desktop.TITLE)
        wait_for("the window to be active", lambda: "active" in states(window))

    def test_every_control_has_its_role_and_name_and_none_is_unnamed(self):
        found = sorted((role_words(role_of(c)), c.name) for c in children(self.app.window()))
        self.assertEqual(found, sorted((role_words(role), name) for role, name, _ in CONTROLS))
        for role, name, wanted in CONTROLS:
            with self.subTest(role=role_words(role), name=name):
                control = self.app.control(role, name)
                self.assertLessEqual(wanted, states(control))
                self.assertIn("showing", states(control))
        # The prediction box is not for typing into; the name fields are one line.
        self.assertNotIn("editable", states(self.app.memo1))
        for field in (self.app.edit1, self.app.edit2):
            self.assertFalse({"read only", "multi line"} & states(field))

    def test_each_caption_labels_its_box_both_ways(self):
        for name in ["ชื่อคุณ", "ชื่อคนรัก", "คำทำนาย"]:
            with self.subTest(name=name):
                box = self.app.control(pyatspi.ROLE_TEXT, name)
                caption = self.app.control(pyatspi.ROLE_LABEL, name)
                self.assertEqual(related(box, pyatspi.RELATION_LABELLED_BY), [caption])
                self.assertEqual(related(caption, pyatspi.RELATION_LABEL_FOR), [box])

    def test_the_fields_say_what_they_take_and_the_box_says_its_language(self):
        app = self.app
        for field in (app.edit1, app.edit2):
            self.assertEqual(field.description, "พิมพ์เป็นตัวอักษรภาษาอังกฤษเท่านั้น")
        app.predict_by_keyboard("Somchai", "Malee")
        # A name is one run of text from its first letter to its last, at
        # every offset: a screen reader reading it by runs gets it whole.
        for offset in (0, 3, 6):
            _, start, end = app.edit1.queryText().getAttributeRun(offset, False)
            self.assertEqual((start, end), (0, 7), f"the run at {offset}")
        text = app.memo1.queryText()
        attributes, start, end = text.getAttributeRun(0, False)
        self.assertIn("language:th", attributes)
        self.assertEqual((start, end), (0, text.characterCount))
        # Past the end is the end, not an error.
        self.assertEqual(text.getText(text.characterCount, text.characterCount + 1), "")

    def test_the_buttons_work_through_their_accessible_action(self):
        app = self.app
        type_text("Somchai")
        key("Return")
        app.wait_focus("ชื่อคนรัก")
        type_text("Malee")
        wait_for("the second name", lambda: desktop.text_of(app.edit2) == "Malee")
        for button in (app.predict, app.close):
            self.assertIn("Press", action_names(button))
        press(app.predict)
        wait_for("the prediction", lambda: desktop.text_of(app.memo1))
        self.assertTrue(desktop.text_of(app.memo1).startswith("มีเขาเพียงผู้เดียวที่ชิดใกล้"))
        press(app.close)
        self.assertEqual(app.wait_exit(), 0)

    def test_the_error_box_is_an_alert_that_carries_its_message(self):
        app = self.app
        type_text("7")
        alert = wait_for("the error box", lambda: next(
            (c for c in children(app.root) if role_of(c) == pyatspi.ROLE_ALERT), None))
        self.assertEqual(alert.name, "Error")
        labels = wait_for("its message", lambda: [
            c.name for c in _descendants(alert) if role_of(c) == pyatspi.ROLE_LABEL])
        self.assertEqual(labels, [desktop.ERROR_TEXT])
        ok = wait_for("the focus on OK", lambda: next(
            (c for c in _descendants(alert)
             if role_of(c) == pyatspi.ROLE_PUSH_BUTTON and "focused" in states(c)), None))
        self.assertEqual(ok.name, "OK")


def _descendants(node):
    for child in children(node):
        yield child
        yield from _descendants(child)


if __name__ == "__main__":
    if len(sys.argv) > 1 and not sys.argv[1].startswith("-"):
        PROGRAM = os.path.abspath(sys.argv.pop(1))
    unittest.main(verbosity=2)
