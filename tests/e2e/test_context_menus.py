# SPDX-License-Identifier: MIT
"""Qt's own strings in love-predict are Thai: the context menu of each text
box, opened with a real right-click and with the Menu key, the scroll bar's
menu, and the role names and action descriptions a screen reader gets, error
box included. Run on the machine's own locale, which is not Thai.

    with-desktop.sh -- /usr/bin/python3 test_context_menus.py PATH/TO/love-predict
"""

import os
import sys
import unittest

import pyatspi
from gi.repository import GLib

import desktop
from desktop import App, children, key, type_text, wait_for

PROGRAM = os.environ.get("LOVE_PREDICT", "love-predict")

# Entries as the accessibility bus names them: the access letter without its
# "&", then a tab and the shortcut; a separator is an empty entry.
NAME_FIELD_MENU = ["เลิกทำ(U)\tCtrl+Z", "ทำซ้ำ(R)\tCtrl+Shift+Z", "", "ตัด(T)\tCtrl+X",
                   "คัดลอก(C)\tCtrl+C", "วาง(P)\tCtrl+V", "ลบ", "", "เลือกทั้งหมด\tCtrl+A"]
READ_ONLY_TEXT_MENU = ["คัดลอก(C)\tCtrl+C", "", "เลือกทั้งหมด\tCtrl+A"]
SCROLL_BAR_MENU = ["เลื่อนมาที่นี่", "", "บนสุด", "ล่างสุด", "", "ขึ้นหนึ่งหน้า", "ลงหนึ่งหน้า", "",
                   "เลื่อนขึ้น", "เลื่อนลง"]

ROLE_NAMES = {
    "application": "แอปพลิเคชัน", "frame": "หน้าต่าง", "label": "ป้ายกำกับ",
    "text": "ช่องข้อความ", "filler": "ส่วนเติม", "scroll bar": "แถบเลื่อน",
    "push button": "ปุ่ม", "alert": "ข้อความแจ้งเตือน", "image": "รูปภาพ", "panel": "แผง",
    "popup menu": "เมนูป๊อปอัป", "menu item": "รายการเมนู", "separator": "เส้นคั่น",
}
ACTION_DESCRIPTIONS = {
    "Press": "เรียกใช้คำสั่งนี้", "SetFocus": "ย้ายโฟกัสมาที่นี่",
    "Increase": "เพิ่มค่า", "Decrease": "ลดค่า",
}


def descendants(node):
    yield node
    for child in children(node):
        yield from descendants(child)


class MenuWatch:
    """Qt keeps open menus out of the application's accessible tree; a screen
    reader finds them through the focus events of their entries, and so do we."""

    def __init__(self):
        self.focused = []
        pyatspi.Registry.registerEventListener(self._on_focus, "object:state-changed:focused")

    def close(self):
        pyatspi.Registry.deregisterEventListener(self._on_focus, "object:state-changed:focused")

    def _on_focus(self, event):
        if event.detail1 and event.source.getRoleName() == "menu item":
            self.focused.append(event.source)

    def _pump(self):
        context = GLib.MainContext.default()
        while context.iteration(False):
            pass

    def open_menu(self):
        """After a menu was asked for: moves onto its first entry, returns the menu."""
        self.focused.clear()
        key("Down")

        def first_entry():
            self._pump()
            return self.focused[-1] if self.focused else None
        return wait_for("an entry of the menu to take the focus", first_entry).parent


class ContextMenuTest(unittest.TestCase):
    def setUp(self):
        self.app = App(PROGRAM)
        self.addCleanup(self.app.stop)
        self.watch = MenuWatch()
        self.addCleanup(self.watch.close)

    def assertThaiMenu(self, menu, entries):
        try:
            self.assertEqual(menu.getRoleName(), "popup menu")
            self.assertEqual([c.name for c in children(menu)], entries)
            self.assertThaiForScreenReader(menu)
        finally:
            key("Escape")

    def assertThaiForScreenReader(self, root):
        for node in descendants(root):
            role = node.getRoleName()
            with self.subTest(role=role, name=node.name):
                self.assertEqual(node.getLocalizedRoleName(), ROLE_NAMES[role])
                action = node.queryAction() if "Action" in node.get_interfaces() else None
                for i in range(action.nActions if action else 0):
                    self.assertEqual(action.getDescription(i), ACTION_DESCRIPTIONS[action.getName(i)])

    def test_each_text_box_menu_is_thai_by_mouse_and_by_menu_key(self):
        app = self.app
        # With a paragraph on show: an empty box's menu has no entry to move onto.
        app.predict_by_keyboard("Somchai", "Malee")
        for name, entries in [("คำทำนาย", READ_ONLY_TEXT_MENU), ("ชื่อคุณ", NAME_FIELD_MENU),
                              ("ชื่อคนรัก", NAME_FIELD_MENU)]:
            with self.subTest(box=name, by="right-click"):
                app.click(app.control("text", name), button=3)
                self.assertThaiMenu(self.watch.open_menu(), entries)
            with self.subTest(box=name, by="Menu key"):
                app.click(app.control("text", name))
                app.wait_focus(name)
                key("Menu")
                self.assertThaiMenu(self.watch.open_menu(), entries)

    def test_the_prediction_box_scroll_bar_menu_is_thai(self):
        app = self.app
        # Two names of spaces alone give the longest paragraph, which needs the scroll bar.
        app.predict_by_keyboard(" ", " ")
        # The box has no horizontal scroll bar to show.
        bar = wait_for("the scroll bar", lambda: next(
            (n for n in descendants(app.memo1) if n.getRoleName() == "scroll bar"
             and n.getState().contains(pyatspi.STATE_SHOWING)), None))
        app.click(bar, button=3)
        self.assertThaiMenu(self.watch.open_menu(), SCROLL_BAR_MENU)

    def test_the_error_box_keeps_error_and_ok_and_reads_thai_to_a_screen_reader(self):
        app = self.app
        type_text("7")
        alert = wait_for("the error box", lambda: next(
            (c for c in children(app.root) if c.getRoleName() == "alert"), None))
        self.assertEqual(alert.name, "Error")
        buttons = [n.name for n in descendants(alert) if n.getRoleName() == "push button"]
        self.assertEqual(buttons, ["OK"])
        self.assertThaiForScreenReader(app.root)
        key("Return")
        wait_for("the box to close", lambda: app.error_box() is None)


if __name__ == "__main__":
    if len(sys.argv) > 1 and not sys.argv[1].startswith("-"):
        PROGRAM = os.path.abspath(sys.argv.pop(1))
    unittest.main(verbosity=2)
