# SPDX-License-Identifier: MIT
"""Qt's own strings in love-predict are Thai: the context menu of each text
box, opened with a real right-click and with the Menu key, the scroll bar's
menu, and the role names and action descriptions the program gives a screen
reader, error box included. Run on the machine's own locale, which is not Thai.

    with-desktop.sh -- /usr/bin/python3 test_context_menus.py PATH/TO/love-predict
"""

import os
import sys
import unittest

import pyatspi
from gi.repository import Atspi, Gio, GLib

import desktop
from desktop import App, children, key, role_of, role_words, type_text, wait_for

PROGRAM = os.environ.get("LOVE_PREDICT", "love-predict")

# Entries as the accessibility bus names them: the access letter without its
# "&", then a tab and the shortcut; a separator is an empty entry. A name
# field refuses every shortcut key (each types a control character), so its
# menu shows none.
NAME_FIELD_MENU = ["เลิกทำ(U)", "ทำซ้ำ(R)", "", "ตัด(T)", "คัดลอก(C)", "วาง(P)", "ลบ", "",
                   "เลือกทั้งหมด"]
READ_ONLY_TEXT_MENU = ["คัดลอก(C)\tCtrl+C", "", "เลือกทั้งหมด\tCtrl+A"]
SCROLL_BAR_MENU = ["เลื่อนมาที่นี่", "", "บนสุด", "ล่างสุด", "", "ขึ้นหนึ่งหน้า", "ลงหนึ่งหน้า", "",
                   "เลื่อนขึ้น", "เลื่อนลง"]

ROLE_NAMES = {
    pyatspi.ROLE_APPLICATION: "แอปพลิเคชัน", pyatspi.ROLE_FRAME: "หน้าต่าง",
    pyatspi.ROLE_LABEL: "ป้ายกำกับ", pyatspi.ROLE_TEXT: "ช่องข้อความ",
    pyatspi.ROLE_FILLER: "ส่วนเติม", pyatspi.ROLE_SCROLL_BAR: "แถบเลื่อน",
    pyatspi.ROLE_PUSH_BUTTON: "ปุ่ม", pyatspi.ROLE_ALERT: "ข้อความแจ้งเตือน",
    pyatspi.ROLE_IMAGE: "รูปภาพ", pyatspi.ROLE_PANEL: "แผง",
    pyatspi.ROLE_POPUP_MENU: "เมนูป๊อปอัป", pyatspi.ROLE_MENU_ITEM: "รายการเมนู",
    pyatspi.ROLE_SEPARATOR: "เส้นคั่น",
}
ACTION_DESCRIPTIONS = {
    "Press": "เรียกใช้คำสั่งนี้", "SetFocus": "ย้ายโฟกัสมาที่นี่",
    "Increase": "เพิ่มค่า", "Decrease": "ลดค่า",
}


def descendants(node):
    yield node
    for child in children(node):
        yield from descendants(child)


class AccessibilityBus:
    """The accessibility bus itself, to ask the program over D-Bus what it
    answers, past libatspi: from at-spi 2.5x on (Debian 13), libatspi names
    the standard roles from its own table, in the reading client's locale,
    and no longer asks the program for them."""

    def __init__(self):
        session = Gio.bus_get_sync(Gio.BusType.SESSION, None)
        address = session.call_sync(
            "org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress", None,
            GLib.VariantType("(s)"), Gio.DBusCallFlags.NONE, 5000, None).unpack()[0]
        self.connection = Gio.DBusConnection.new_for_address_sync(
            address, Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT
            | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION, None, None)

    def close(self):
        self.connection.close_sync(None)

    def localized_role_name(self, node):
        """The program's own reply to GetLocalizedRoleName for node."""
        return self.connection.call_sync(
            node.app.bus_name, node.path, "org.a11y.atspi.Accessible", "GetLocalizedRoleName",
            None, GLib.VariantType("(s)"), Gio.DBusCallFlags.NONE, 5000, None).unpack()[0]


_NOTED = []


def note_libatspi_names_roles_itself():
    if not _NOTED:
        _NOTED.append(True)
        major, minor, micro = Atspi.get_version()
        print(f"note: libatspi {major}.{minor}.{micro} names the standard roles itself, in the "
              "reader's locale, without asking the program: the program's own Thai names are "
              "checked over D-Bus, and a screen reader gets libatspi's", file=sys.stderr)


class MenuWatch:
    """Qt keeps open menus out of the application's accessible tree; a screen
    reader finds them through the focus events of their entries, and so do we."""

    def __init__(self):
        self.focused = []
        pyatspi.Registry.registerEventListener(self._on_focus, "object:state-changed:focused")

    def close(self):
        pyatspi.Registry.deregisterEventListener(self._on_focus, "object:state-changed:focused")

    def _on_focus(self, event):
        if event.detail1 and role_of(event.source) == pyatspi.ROLE_MENU_ITEM:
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

    def move_to(self, name):
        """Walks down the open menu with the arrow key up to the entry `name`."""
        for _ in range(12):
            self._pump()
            if self.focused and self.focused[-1].name == name:
                return
            seen = len(self.focused)
            key("Down")

            def moved():
                self._pump()
                return len(self.focused) > seen
            wait_for("the next entry to take the focus", moved)
        raise AssertionError(f"no entry {name!r} in the menu")


class ContextMenuTest(unittest.TestCase):
    def setUp(self):
        self.app = App(PROGRAM)
        self.addCleanup(self.app.stop)
        self.watch = MenuWatch()
        self.addCleanup(self.watch.close)
        self.bus = AccessibilityBus()
        self.addCleanup(self.bus.close)

    def assertThaiMenu(self, menu, entries):
        try:
            self.assertEqual(role_of(menu), pyatspi.ROLE_POPUP_MENU)
            self.assertEqual([c.name for c in children(menu)], entries)
            self.assertThaiForScreenReader(menu)
        finally:
            key("Escape")

    def assertThaiForScreenReader(self, root):
        for node in descendants(root):
            role = role_of(node)
            with self.subTest(role=role_words(role), name=node.name):
                self.assertIn(role, ROLE_NAMES)
                program_says = self.bus.localized_role_name(node)
                self.assertEqual(program_says, ROLE_NAMES[role])
                # What a screen reader then gets: the program's Thai name where
                # libatspi asks the program (at-spi 2.46, Debian 12); a newer
                # libatspi gives its own name of the role, in the reader's
                # locale, whatever the program answers.
                got = node.getLocalizedRoleName()
                if got != program_says and hasattr(Atspi, "role_get_localized_name"):
                    note_libatspi_names_roles_itself()
                    self.assertTrue(got)
                    self.assertEqual(got, Atspi.role_get_localized_name(node.getRole()))
                else:
                    self.assertEqual(got, program_says)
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
                app.click(app.control(pyatspi.ROLE_TEXT, name), button=3)
                self.assertThaiMenu(self.watch.open_menu(), entries)
            with self.subTest(box=name, by="Menu key"):
                app.click(app.control(pyatspi.ROLE_TEXT, name))
                app.wait_focus(name)
                key("Menu")
                self.assertThaiMenu(self.watch.open_menu(), entries)

    def test_a_name_field_menu_entry_does_its_work(self):
        # The menu shows no shortcuts, but its entries still work when picked.
        app = self.app
        type_text("Somchai")
        wait_for("the typed name", lambda: desktop.text_of(app.edit1) == "Somchai")
        # Each step needs the one before (Paste pastes what Cut took), so the
        # first failure ends the test.
        for entry, after in [("เลือกทั้งหมด", "Somchai"), ("ตัด(T)", ""), ("วาง(P)", "Somchai")]:
            field = app.edit1
            app.click(field, button=3)
            # On show before the arrow key goes to it, not to the field.
            try:
                wait_for(f"the menu for {entry}", self.popup_on_show)
            except AssertionError as error:
                raise AssertionError(f"{error}; {self.pointer_and_windows(field)}") from None
            menu = self.watch.open_menu()
            self.assertIn(entry, [c.name for c in children(menu)])
            self.watch.move_to(entry)
            key("Return")
            # Done, and the menu's window gone from the screen.
            wait_for(f"{entry} to be done", lambda: desktop.text_of(app.edit1) == after
                     and not self.popup_on_show())

    def pointer_and_windows(self, field):
        """Where the right-click went, for the report of a menu that did not show."""
        pointer = desktop.pointer()
        extents = field.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        windows, shown = self.program_windows(), self.program_windows("--onlyvisible")
        return (f"pointer at {pointer.get('X')},{pointer.get('Y')} over X window "
                f"{pointer.get('WINDOW')}; field at {extents.x},{extents.y} "
                f"{extents.width}x{extents.height}, focused: {desktop.is_focused(field)}; "
                f"X focus on {desktop.xdotool('getwindowfocus').strip()}; main window "
                f"{self.app.xid}; the program's windows {windows}, on show {shown}")

    def program_windows(self, *options):
        return desktop.xdotool("search", "--all", *options, "--pid", str(self.app.process.pid),
                               "--name", "").split()

    def popup_on_show(self):
        """Whether a window of the program other than the main one is on show."""
        return bool(set(self.program_windows("--onlyvisible")) - {self.app.xid})

    def test_the_prediction_box_scroll_bar_menu_is_thai(self):
        app = self.app
        # Two names of spaces alone give the longest paragraph, which needs the scroll bar.
        app.predict_by_keyboard(" ", " ")
        # The box has no horizontal scroll bar to show.
        bar = wait_for("the scroll bar", lambda: next(
            (n for n in descendants(app.memo1) if role_of(n) == pyatspi.ROLE_SCROLL_BAR
             and n.getState().contains(pyatspi.STATE_SHOWING)), None))
        app.click(bar, button=3)
        self.assertThaiMenu(self.watch.open_menu(), SCROLL_BAR_MENU)

    def test_the_error_box_keeps_error_and_ok_and_reads_thai_to_a_screen_reader(self):
        app = self.app
        type_text("7")
        alert = wait_for("the error box", lambda: next(
            (c for c in children(app.root) if role_of(c) == pyatspi.ROLE_ALERT), None))
        self.assertEqual(alert.name, "Error")
        buttons = [n.name for n in descendants(alert) if role_of(n) == pyatspi.ROLE_PUSH_BUTTON]
        self.assertEqual(buttons, ["OK"])
        self.assertThaiForScreenReader(app.root)
        key("Return")
        wait_for("the box to close", lambda: app.error_box() is None)


if __name__ == "__main__":
    if len(sys.argv) > 1 and not sys.argv[1].startswith("-"):
        PROGRAM = os.path.abspath(sys.argv.pop(1))
    unittest.main(verbosity=2)
