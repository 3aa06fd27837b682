# SPDX-License-Identifier: MIT
"""What a blind user hears: love-predict walked end to end with the Orca
screen reader, in a Thai session, with real keys.

    with-desktop.sh -- /usr/bin/python3 test_orca.py PATH/TO/love-predict

Each utterance is matched to the key that caused it by time: it belongs to
the last key pressed before Orca spoke it. Every wait ends when the utterance
it waits for has been spoken. What Orca said at each step is printed at the
end.
"""

import os
import re
import subprocess
import sys
import tempfile
import threading
import time
import unittest

import desktop
import expected
from desktop import App, key, type_text, wait_for
from screen_reader import ScreenReader

PROGRAM = os.environ.get("LOVE_PREDICT", "love-predict")

YOUR_NAME, LOVER_NAME = "Somchai", "Malee"
# The paragraph for 6, which those names give: its first and last words.
OPENING = expected.PARAGRAPH_OPENINGS[6]
CLOSING = "ช่วยกันสร้างฝันที่มีร่วมกันให้เป็นจริง"
# What each name field says it takes.
DESCRIPTION = "พิมพ์เป็นตัวอักษรภาษาอังกฤษเท่านั้น"

# Lines that Qt's own code prints and no change of the program avoids:
# - Qt's AT-SPI bridge gives the screen reader 100 ms to take or leave each
#   key (a fixed time in Qt) and warns, then types the key itself, when Orca
#   answers later; the late answer warns again.
# - The X locale data has no compose table for th_TH.UTF-8 (it is commented
#   out in compose.dir), and Qt's compose input method says so on the first
#   key in a Thai session.
# - Qt 6.8's bridge warns of what it does not do for Orca 48: events Orca
#   subscribes to that it does not know, scrolling asked for by Say All, and
#   the error box's objects asked about after the box has gone (Orca 48
#   still works through the box's events when it closes).
QT_OWN_WARNINGS = re.compile(
    r"^(QSpiApplication::keyEventError .*NoReply"
    r"|QSpiApplication::notifyKeyboardListenerCallback with no queued key called"
    r"|qt\.xkb\.compose: failed to create compose table"
    r"|qt\.accessibility\.atspi: Subscription string not handled: "
    r"|qt\.accessibility\.atspi: AtSpiAdaptor::ScrollSubstringTo doesn'take take scroll type"
    r"|qt\.accessibility\.atspi: AtSpiAdaptor::componentInterface does not implement \"ScrollTo\""
    r"|qt\.accessibility\.atspi: Could not find accessible on path: )")


def whole_word(word):
    """A name as a word of its own: not cut short, not part of a longer one."""
    return re.compile(r"(?<![A-Za-z])" + re.escape(word) + r"(?![A-Za-z])")


class Walk:
    """The keys pressed so far, each with the time it went in."""

    def __init__(self, reader):
        self.reader = reader
        self.steps = []  # (label, time)

    def press(self, label, action):
        # A user listens to the end before the next key; Orca on a loaded
        # machine may still be working through the last key's events.
        self.reader.wait_until_idle()
        when = time.time()
        self.steps.append((label, when))
        action()
        return when

    def said(self, index):
        """What Orca spoke for step `index`: from its key to the next one."""
        since = self.steps[index][1]
        until = self.steps[index + 1][1] if index + 1 < len(self.steps) else None
        return [u.text for u in self.reader.utterances(since, until)]

    def wait(self, what, text, since):
        """The utterance holding `text` (a string or a pattern) spoken after `since`."""
        pattern = text if isinstance(text, re.Pattern) else re.compile(re.escape(text))
        return self.reader.wait_for_utterance(what, lambda u: pattern.search(u.text), since)

    def wait_echo(self, name, since):
        """Until Orca has echoed each letter of `name` typed after `since`."""
        def echoed():
            letters = "".join(u.text.strip() for u in self.reader.utterances(since)
                              if len(u.text.strip()) == 1)
            return letters.endswith(name)
        wait_for(f"the echo of {name}", echoed, timeout=30)

    def transcript(self):
        lines = []
        for index, (label, _) in enumerate(self.steps):
            lines.append(f"{label}: " + " ".join(f"«{t}»" for t in self.said(index)))
        return "\n".join(lines)


class OrcaWalkTest(unittest.TestCase):
    def setUp(self):
        work = tempfile.TemporaryDirectory(prefix="love-orca-")
        self.addCleanup(work.cleanup)
        self.reader = ScreenReader(work.name)
        self.addCleanup(self.reader.stop)

    def start_app(self):
        # The program runs in the same Thai session, and finds the screen
        # reader on the accessibility bus as it does for a user: nothing
        # forces its accessibility on.
        env = {name: self.reader.env[name] for name in
               ("HOME", "LANG", "LOCPATH", "XDG_CONFIG_HOME", "XDG_DATA_HOME",
                "XDG_CACHE_HOME", "XDG_STATE_HOME", "XDG_RUNTIME_DIR")}
        # Under the sanitizers: Qt's accessibility bridge can leave a key's
        # copy queued at exit (tests/lsan.supp), which only a full unwind
        # traces back to the Qt function that the suppression names.
        if os.environ.get("ASAN_OPTIONS"):
            env["ASAN_OPTIONS"] = os.environ["ASAN_OPTIONS"] + ":fast_unwind_on_malloc=0"
        app = App(PROGRAM, extra_env=env, unset_env=("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "LC_ALL"),
                  stderr=subprocess.PIPE)
        self.addCleanup(app.process.stderr.close)
        self.addCleanup(app.stop)
        self.stderr = []
        reader = threading.Thread(target=lambda: self.stderr.extend(
            line.decode("utf-8", "replace").rstrip("\n") for line in app.process.stderr),
            daemon=True)
        reader.start()
        self.addCleanup(reader.join, 5)
        return app

    def test_a_blind_user_walks_the_window_and_hears_every_step(self):
        walk = Walk(self.reader)
        try:
            self.walk(walk)
        finally:
            print("What Orca spoke, step by step:\n" + walk.transcript(), flush=True)
            if getattr(self, "stderr", None):
                print("What the program printed:\n" + "\n".join(self.stderr), flush=True)

    def walk(self, walk):
        somchai, malee = whole_word(YOUR_NAME), whole_word(LOVER_NAME)

        # Start: the window's title, then the first name field, its description.
        start = walk.press("start", lambda: None)
        app = self.start_app()
        walk.wait("the window's title", desktop.TITLE, start)
        field = walk.wait("the first name field", "ชื่อคุณ", start)
        walk.wait("its description", DESCRIPTION, field.when)

        typed = walk.press(f"type {YOUR_NAME}", lambda: type_text(YOUR_NAME))
        wait_for("the first name", lambda: desktop.text_of(app.edit1) == YOUR_NAME)
        walk.wait_echo(YOUR_NAME, typed)
        tab = walk.press("Tab", lambda: key("Tab"))
        app.wait_focus("ชื่อคนรัก")
        field = walk.wait("the second name field", "ชื่อคนรัก", tab)
        walk.wait("its description", DESCRIPTION, field.when)
        typed = walk.press(f"type {LOVER_NAME}", lambda: type_text(LOVER_NAME))
        wait_for("the second name", lambda: desktop.text_of(app.edit2) == LOVER_NAME)
        walk.wait_echo(LOVER_NAME, typed)
        tab = walk.press("Tab", lambda: key("Tab"))
        app.wait_focus("ปิด")
        walk.wait("the Close button", "ปิด", tab)
        tab = walk.press("Tab", lambda: key("Tab"))
        app.wait_focus("ทำนาย")
        walk.wait("the Predict button", "ทำนาย", tab)

        # Predict: the focus goes back to the first name, selected and spoken
        # whole, and then the paragraph is spoken, whole, without a key.
        predict = walk.press("Space on Predict", lambda: key("space"))
        field = walk.wait("the first name field", "ชื่อคุณ", predict)
        name = walk.wait("the first name, whole", somchai, field.when)
        paragraph = walk.wait("the paragraph", OPENING, name.when)
        self.assertIn(CLOSING, paragraph.text, "the paragraph is cut short")
        self.assertTrue(desktop.text_of(app.memo1).startswith(OPENING))
        self.assertEqual(app.focused_name(), "ชื่อคุณ")

        # Tab into a filled field: its name, whole, once; the paragraph stays quiet.
        tab = walk.press("Tab", lambda: key("Tab"))
        app.wait_focus("ชื่อคนรัก")
        field = walk.wait("the second name field", "ชื่อคนรัก", tab)
        walk.wait("the second name, whole", malee, field.when)
        walk.wait("its description", DESCRIPTION, field.when)
        back = walk.press("Shift+Tab", lambda: key("shift+Tab"))
        app.wait_focus("ชื่อคุณ")
        field = walk.wait("the first name field", "ชื่อคุณ", back)
        walk.wait("the first name, whole", somchai, field.when)
        walk.wait("its description", DESCRIPTION, field.when)

        # The prediction box read through (Say All, the keypad's plus key).
        back = walk.press("Shift+Tab", lambda: key("shift+Tab"))
        app.wait_focus("คำทำนาย")
        walk.wait("the prediction box", "คำทำนาย", back)
        say_all = walk.press("Say All", lambda: key("KP_Add"))
        walk.wait("the paragraph's end", CLOSING, say_all)

        # A digit: the error box's title, message and button.
        tab = walk.press("Tab", lambda: key("Tab"))
        field = walk.wait("the first name field", "ชื่อคุณ", tab)
        walk.wait("its description", DESCRIPTION, field.when)
        self.refuse_a_digit(walk)

        tab = walk.press("Tab", lambda: key("Tab"))
        field = walk.wait("the second name field", "ชื่อคนรัก", tab)
        walk.wait("its description", DESCRIPTION, field.when)
        tab = walk.press("Tab", lambda: key("Tab"))
        walk.wait("the Close button", "ปิด", tab)
        walk.press("Space on Close", lambda: key("space"))
        self.assertEqual(app.wait_exit(), 0)

        self.check_each_step(walk)
        unexpected = [line for line in self.stderr if line and not QT_OWN_WARNINGS.match(line)]
        self.assertEqual(unexpected, [], "the program printed warnings")

    def refuse_a_digit(self, walk):
        """A digit typed in the first name: the error box's title and message,
        then its button; Enter closes it and the field is spoken again.

        Orca presents the box when it handles the box's activation, and then
        the button that has the focus. Once in CI (a fast machine, every test
        at once) Orca 43 spoke only the button; the cause is not known, and
        that run kept no log of Orca's, so its own account of the events is
        printed whenever that happens again, the box is closed and the digit
        typed once more. That second box must be presented whole: a box never
        presented fails."""
        for attempt in ("type 5", "type 5 again"):
            digit = walk.press(attempt, lambda: type_text("5"))
            button = walk.wait("the error box's button", whole_word("OK"), digit)
            said = [u.text for u in self.reader.utterances(digit, button.when + 1e-3)]
            presented = (any("Error" in t for t in said)
                         and any(desktop.ERROR_TEXT in t for t in said))
            if not presented:
                walk.steps[-1] = (attempt + " (the box not presented)", digit)
                print(f"NOTE: Orca spoke {said} for the error box, without its title or message."
                      " What Orca did with the events:\n  "
                      + "\n  ".join(self.reader.events_since(digit)), flush=True)
            enter = walk.press("Enter on OK", lambda: key("Return"))
            field = walk.wait("the first name field again", "ชื่อคุณ", enter)
            walk.wait("its description", DESCRIPTION, field.when)
            if presented:
                return
        self.fail("Orca never presented the error box's title and message")

    def check_each_step(self, walk):
        """What was spoken between each key and the next: nothing cut short,
        nothing twice, the paragraph once."""
        labels = [label for label, _ in walk.steps]
        for index, label in enumerate(labels):
            said = walk.said(index)
            with self.subTest(step=index, key=label, said=said):
                for utterance in said:
                    self.assertIsNone(re.search(r"Somcha(?!i)|Male(?!e)", utterance),
                                      "a name cut short")
                times = sum(u.count(OPENING) for u in said)
                if label == "Space on Predict":
                    self.assertEqual(times, 1, "the paragraph spoken once")
                    fields = [i for i, u in enumerate(said) if "ชื่อคุณ" in u]
                    paragraph = [i for i, u in enumerate(said) if OPENING in u]
                    self.assertLess(fields[0], paragraph[0], "after the field's own announcement")
                elif label in ("Tab", "Shift+Tab") and index + 1 < len(labels) \
                        and labels[index + 1] != "Say All":
                    # A focus change to a control other than the box itself.
                    self.assertEqual(times, 0, "the paragraph spoken again")
                if label in ("type 5", "type 5 again"):
                    spoken = sum(u.count(desktop.ERROR_TEXT) for u in said)
                    self.assertEqual(spoken, 1, "the error message spoken once")
                if label in ("Tab", "Shift+Tab", "Space on Predict"):
                    for name in (YOUR_NAME, LOVER_NAME, DESCRIPTION):
                        spoken = sum(u.count(name) for u in said)
                        self.assertLessEqual(spoken, 1, f"{name} spoken twice")


if __name__ == "__main__":
    if len(sys.argv) > 1 and not sys.argv[1].startswith("-"):
        PROGRAM = os.path.abspath(sys.argv.pop(1))
    unittest.main(verbosity=2)
