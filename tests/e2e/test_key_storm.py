# SPDX-License-Identifier: MIT
"""A key storm on the real window: thousands of random keystrokes typed fast
with real X events, in bursts. Between bursts and at the end the program must
answer within a bound and its state must keep the window's promises.

    with-desktop.sh -- /usr/bin/python3 test_key_storm.py PATH/TO/love-predict

LOVE_KEY_STORM_SEED replays a storm; LOVE_KEY_STORM_KEYS sets its size. On CI
(CI=true) the seed is fixed, so that a run repeats; it is printed either way.

The storm never sends Tab, arrows or Delete, and the driver only ever clicks into the
first name field or on Predict. So the focus can reach the second name field
only through Enter in the first, which empties the prediction box: whenever a
paragraph is on show, both names are still those it was predicted from, and
it must be the paragraph for the names the fields hold now, as worked out by
the naive reference in expected.py.
"""

import os
import random
import sys
import time
import unittest

import desktop
import expected
from desktop import App, wait_for, xdotool

PROGRAM = os.environ.get("LOVE_PREDICT", "love-predict")

KEYS = int(os.environ.get("LOVE_KEY_STORM_KEYS", "3000"))
CI_SEED = 20261222
BURST = 75
TYPE_DELAY_MS = "4"
# How long the program may take to answer once the keys have stopped coming.
ANSWER_BOUND_S = 15.0
# When the menu that ends a settle has not come by then, its keys are sent again.
MENU_RETRY_S = 5.0

LETTERS = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
REFUSED_ASCII = "0123456789!\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~"
THAI = "กขคงจฉชซญฎฐณดตถทธนบปผพฟภมยรลวศษสหฬอฮะาำเแโใไๅ่้๊๋"
# No arrows: on a button they walk the focus like Tab, and the Close button
# is one Left away from Predict.
EDITING_KEYS = ["Home", "End", "shift+Home", "shift+End"]
CTRL_KEYS = ["ctrl+v", "ctrl+c", "ctrl+x", "ctrl+a", "ctrl+z", "ctrl+y", "ctrl+g", "ctrl+i"]
TYPED_OK = set(LETTERS + " ")


def storm_tokens(rng, count):
    """count keystrokes as ("type", text, delay) and ("key", name) tokens."""
    tokens = []
    for _ in range(count):
        roll = rng.random()
        if roll < 0.62:
            tokens.append(("type", rng.choice(LETTERS)))
        elif roll < 0.70:
            tokens.append(("type", " "))  # also presses Predict when it has the focus
        elif roll < 0.78:
            tokens.append(("key", "Return"))
        elif roll < 0.83:
            tokens.append(("key", "BackSpace"))
        elif roll < 0.89:
            tokens.append(("key", rng.choice(EDITING_KEYS)))
        elif roll < 0.94:
            tokens.append(("type", rng.choice(REFUSED_ASCII)))
        elif roll < 0.97:
            tokens.append(("key", rng.choice(CTRL_KEYS)))
        elif roll < 0.985:
            tokens.append(("key", "Escape"))
        else:
            tokens.append(("thai", rng.choice(THAI)))
    return tokens


def send(tokens):
    """Types the tokens with as few xdotool runs as keep their order."""
    i = 0
    while i < len(tokens):
        kind = tokens[i][0]
        j = i
        while j < len(tokens) and tokens[j][0] == kind and kind != "thai":
            j += 1
        if kind == "type":
            xdotool("type", "--delay", TYPE_DELAY_MS, "--",
                    "".join(value for _, value in tokens[i:j]))
        elif kind == "key":
            xdotool("key", "--delay", TYPE_DELAY_MS, *(value for _, value in tokens[i:j]))
        else:
            # A keysym outside the keymap needs time to be mapped and typed.
            xdotool("type", "--delay", "80", "--", tokens[i][1])
            j = i + 1
        i = j


class KeyStormTest(unittest.TestCase):
    def setUp(self):
        self.app = App(PROGRAM)
        self.addCleanup(self.app.stop)
        seed = os.environ.get("LOVE_KEY_STORM_SEED")
        if seed:
            self.seed = int(seed)
        elif os.environ.get("CI") == "true":
            self.seed = CI_SEED
        else:
            self.seed = random.SystemRandom().randrange(2**32)
        print(f"key storm: seed {self.seed}, {KEYS} keys "
              f"(replay with LOVE_KEY_STORM_SEED={self.seed})", flush=True)

    def state(self):
        app = self.app
        return (desktop.text_of(app.edit1), desktop.text_of(app.edit2),
                desktop.text_of(app.memo1))

    def menu_open(self):
        """Whether a window of the program other than the main one and an
        error box is on show: the context menu of a name field."""
        app = self.app
        out = xdotool("search", "--all", "--onlyvisible", "--pid", str(app.process.pid),
                      "--name", "") if app.process.poll() is None else ""
        others = set(out.split()) - {app.xid}
        return bool(others) and app.error_box() is None

    def has_input_focus(self):
        """Whether the X input focus is on the main window."""
        return int(xdotool("getwindowfocus").split()[0]) == int(self.app.xid)

    def settle(self, where):
        """Waits until the program has taken in every key sent, dismissing any
        error box it shows. Returns the state and how long it took.

        The sign is positive: a click into the first name field and the Menu
        key go after the storm's keys, and the program handles its input in
        order, so once the field's context menu is on show every key before
        it has been handled (the storm never opens a menu itself). Under an
        error box the main window takes no input: the two are lost, the box
        is dismissed and they are sent again."""
        app = self.app
        start = time.monotonic()
        boxes = 0

        def left():
            return max(0.1, ANSWER_BOUND_S - (time.monotonic() - start))

        while True:
            self.assertIsNone(app.process.poll(), f"{where}: the program ended")
            self.assertLess(time.monotonic() - start, ANSWER_BOUND_S,
                            f"{where}: the program did not settle in {ANSWER_BOUND_S} s")
            seen = "box" if app.error_box() is not None else None
            if seen is None:
                app.click(app.edit1)
                # A key goes where the X input focus is, and after an error box
                # the window manager gives it back to the window in its own time.
                seen = wait_for(f"{where}: the input focus back on the window, or an error box",
                                lambda: ("box" if app.error_box() is not None else
                                         "window" if self.has_input_focus() else None),
                                timeout=left())
            if seen == "window":
                desktop.key("Menu")
                try:
                    seen = wait_for(f"{where}: the name field's menu or an error box",
                                    lambda: ("box" if app.error_box() is not None else
                                             "menu" if self.menu_open() else None),
                                    timeout=min(left(), MENU_RETRY_S))
                except AssertionError:
                    # Lost on the way (the focus moved between the read and the
                    # key): send the two again. Only the menu ends the wait.
                    continue
            if seen == "box":
                boxes += 1
                desktop.key("Return")
                wait_for("the error box to close", lambda: app.error_box() is None,
                         timeout=left())
                continue
            current = self.state()
            desktop.key("Escape")
            wait_for("the menu to close", lambda: not self.menu_open(), timeout=left())
            return current, time.monotonic() - start, boxes

    def check(self, where, state):
        edit1, edit2, memo = state
        for name, text in (("Edit1", edit1), ("Edit2", edit2)):
            refused = sorted(set(text) - TYPED_OK)
            self.assertFalse(refused, f"{where}: {name} holds refused characters {refused}")
        if memo:
            self.assertTrue(edit1 and edit2, f"{where}: a paragraph without two names")
            number = expected.love_number(edit1, edit2)
            self.assertTrue(expected.is_paragraph_of(memo, number),
                            f"{where}: the box does not show the paragraph for {number}, "
                            f"the love number of the two names: {memo[:40]!r}")

    def ensure_focus_in_a_name(self):
        if self.app.focused_name() not in ("ชื่อคุณ", "ชื่อคนรัก"):
            self.app.click(self.app.edit1)
            self.app.wait_focus("ชื่อคุณ")

    def test_a_storm_of_random_keys_leaves_the_window_sound_and_responsive(self):
        app = self.app
        rng = random.Random(self.seed)
        started = time.monotonic()
        sent = 0
        dismissed = 0
        slowest = 0.0
        predictions_seen = 0
        longest_names = 0
        burst = 0
        while sent < KEYS:
            tokens = storm_tokens(rng, min(BURST, KEYS - sent))
            send(tokens)
            sent += len(tokens)
            burst += 1
            where = f"seed {self.seed}, after burst {burst} ({sent} keys)"
            state, took, boxes = self.settle(where)
            slowest = max(slowest, took)
            dismissed += boxes
            self.check(where, state)
            predictions_seen += bool(state[2])
            longest_names = max(longest_names, len(state[0]) + len(state[1]))
            if rng.random() < 0.5:
                app.click(app.predict)
                state, took, _ = self.settle(where + ", Predict clicked")
                self.check(where + ", Predict clicked", state)
                predictions_seen += bool(state[2])
            self.ensure_focus_in_a_name()
        storm_time = time.monotonic() - started

        # Still answering: a key typed now shows up at once.
        app.click(app.edit1)
        app.wait_focus("ชื่อคุณ")
        answer_start = time.monotonic()
        desktop.key("End")
        desktop.type_text("Q")
        wait_for("the last key to show", lambda: desktop.text_of(app.edit1).endswith("Q"),
                 timeout=ANSWER_BOUND_S)
        answer = time.monotonic() - answer_start

        # And Predict on whatever the storm left gives the paragraph of the names.
        if not desktop.text_of(app.edit2):
            desktop.key("Return")
            app.wait_focus("ชื่อคนรัก")
            desktop.type_text("e")
        app.click(app.predict)
        wait_for("the prediction", lambda: desktop.text_of(app.memo1))
        final = self.state()
        self.check("after the storm", final)
        self.assertTrue(final[2])

        print(f"key storm: {sent} keys in {burst} bursts, {storm_time:.1f} s; "
              f"{dismissed} error boxes left for the driver; paragraph on show at "
              f"{predictions_seen} checks; names up to {longest_names} characters; "
              f"slowest settle {slowest:.2f} s; a key after the storm showed in "
              f"{answer:.2f} s", flush=True)
        self.assertGreater(longest_names, 0, "the storm typed nothing into the fields")
        self.assertGreater(predictions_seen, 0, "the storm never predicted")

        # It still closes cleanly (under the sanitizers: with nothing leaked).
        app.click(app.close)
        self.assertEqual(app.wait_exit(timeout=ANSWER_BOUND_S), 0)


if __name__ == "__main__":
    if len(sys.argv) > 1 and not sys.argv[1].startswith("-"):
        PROGRAM = os.path.abspath(sys.argv.pop(1))
    unittest.main(verbosity=2)
