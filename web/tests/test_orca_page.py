#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""What a blind user hears of love-predict.html: the page walked in
Chromium with the Orca screen reader, in a Thai session, with real keys.

    with-desktop.sh -- /usr/bin/python3 test_orca_page.py --page PATH/TO/love-predict.html

Chromium shows its window on the private desktop and Orca finds it on the
accessibility bus, as for a user (nothing forces Chromium's accessibility
on). Keys go in as X key events (xdotool), which Orca sees too; DevTools
only reads the page's state back, to wait on it. What Orca sent to speech
is read from its own debug output (tests/e2e/screen_reader.py, which holds
the machine's one Orca lock), and each utterance belongs to the last key
pressed before it was spoken; every wait ends on an utterance or a state.
"""

import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..",
                                "tests", "e2e"))
import cdp  # noqa: E402
import expected  # noqa: E402
from cases import check  # noqa: E402
from screen_reader import ScreenReader  # noqa: E402

MESSAGE = "กรุณาใส่ตัวอักษรภาษาอังกฤษเท่านั้น"
DESCRIPTION = "พิมพ์เป็นตัวอักษรภาษาอังกฤษเท่านั้น"  # the program's name fields' description
YOUR_NAME, LOVER_NAME = "Somchai", "Malee"
NUMBER = expected.love_number(YOUR_NAME, LOVER_NAME)
OPENING = expected.PARAGRAPH_OPENINGS[NUMBER]
# How Orca's debug output says it handled the document becoming busy (1)
# or no longer busy (0).
BUSY = "OBJECT EVENT: object:state-changed:busy ({}, "
# The paragraph for 6 ends so; a gap at a drawn line end would cut it apart.
CLOSING = "ช่วยกันสร้างฝันที่มีร่วมกันให้เป็นจริง"


def xdotool(*args):
    return subprocess.run(["xdotool", *args], check=True, capture_output=True,
                          text=True, timeout=30).stdout


class Walk:
    """The keys pressed so far, each with the time it went in."""

    def __init__(self, reader, page):
        self.reader = reader
        self.page = page
        self.steps = []

    def press(self, label, *keys):
        when = time.time()
        self.steps.append((label, when))
        xdotool("key", "--delay", "80", *keys)
        return when

    def type(self, label, text):
        when = time.time()
        self.steps.append((label, when))
        xdotool("type", "--delay", "80", "--", text)
        return when

    def said(self, since, until=None):
        return [u.text for u in self.reader.utterances(since, until)]

    def wait(self, what, text, since):
        pattern = text if isinstance(text, re.Pattern) else re.compile(re.escape(text))
        return self.reader.wait_for_utterance(what, lambda u: pattern.search(u.text), since)

    def wait_state(self, expression, what):
        self.page.wait_for(expression, what=what)

    def transcript(self):
        lines = []
        for index, (label, since) in enumerate(self.steps):
            until = self.steps[index + 1][1] if index + 1 < len(self.steps) else None
            lines.append(f"{label}: " + " ".join(f"«{t}»" for t in self.said(since, until)))
        return "\n".join(lines)


def walk_the_page(walk):
    start = walk.steps[0][1]
    # The first field, described as the program's is.
    walk.wait("the first field's description", DESCRIPTION, start)

    since = walk.type("type the first name", YOUR_NAME)
    walk.wait_state(f"document.getElementById('Edit1').value === '{YOUR_NAME}'", "the name")
    since = walk.press("Enter", "Return")
    walk.wait("the second field's description", DESCRIPTION, since)
    walk.type("type the second name", LOVER_NAME)
    walk.wait_state(f"document.getElementById('Edit2').value === '{LOVER_NAME}'", "the name")
    walk.press("Enter", "Return")
    walk.wait_state("document.activeElement.id === 'BitBtn1'", "the focus on Predict")

    # Predict: the paragraph spoken, whole, in one piece.
    for attempt in ("Predict", "Predict again, the same paragraph"):
        since = walk.press(attempt, "Return")
        heard = walk.wait(f"the paragraph after {attempt}", OPENING, since)
        check(CLOSING in heard.text, f"{attempt}: the paragraph is spoken in pieces: "
              f"{walk.said(since)}")
        walk.wait_state("document.activeElement.id === 'Edit1'", "the focus back in Edit1")
        if attempt == "Predict":
            # Tab on to Predict past the second field and Close, the
            # paragraph still shown: Predict gives it again.
            walk.press("Tab, Tab, Tab", "Tab", "Tab", "Tab")
            walk.wait_state("document.activeElement.id === 'BitBtn1' && "
                            "document.getElementById('Memo1').textContent !== ''",
                            "the focus on Predict, the paragraph shown")

    # A refused digit in the second field: the message once.
    walk.press("Tab to the second field", "Tab")
    walk.wait_state("document.activeElement.id === 'Edit2'", "the focus in Edit2")
    walk.press("End", "End")
    opened = walk.press("type 1", "1")
    walk.wait_state("document.activeElement.id === 'ErrorOk'", "the error box")
    walk.wait("the error box's message", MESSAGE, opened)
    # Orca goes on to the OK button: the message has been said by then.
    walk.wait("the OK button", re.compile(r"\bOK\b"), opened)
    closed = walk.press("Enter on OK", "Return")
    said = walk.said(opened, closed)
    check(sum(text.count(MESSAGE) for text in said) == 1,
          f"the message is spoken {sum(t.count(MESSAGE) for t in said)} times: {said}")
    walk.wait_state("document.activeElement.id === 'Edit2' && "
                    "!document.getElementById('ErrorBox').open", "the box to close")
    # Closed, the focus back in the second field, and then a letter typed
    # and echoed: nothing between reads the paragraph again.
    walk.wait("the second field again", DESCRIPTION, closed)
    typed = walk.type("type z", "z")
    walk.wait_state(f"document.getElementById('Edit2').value === '{LOVER_NAME}z'", "the z")
    walk.reader.wait_for_utterance("the z echoed", lambda u: u.text.strip().lower() == "z",
                                   typed)
    again = [t for t in walk.said(closed) if OPENING in t]
    check(not again, f"closing the error box read the paragraph again: {again}")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--page", required=True)
    parser.add_argument("--artifacts", help="where Orca's debug output goes on a failure")
    args = parser.parse_args()
    url = "file://" + os.path.abspath(args.page)
    with tempfile.TemporaryDirectory(prefix="love-orca-page-") as work:
        reader = ScreenReader(work)
        browser = None
        page = None
        walk = None
        try:
            env = dict(os.environ)
            env.update({name: reader.env[name] for name in (
                "HOME", "LANG", "LOCPATH", "XDG_CONFIG_HOME", "XDG_DATA_HOME",
                "XDG_CACHE_HOME", "XDG_STATE_HOME", "XDG_RUNTIME_DIR")})
            env.pop("LC_ALL", None)
            started = time.time()
            # Chromium turns its accessibility up in steps as Orca first asks
            # for more; each step builds the page's tree anew, which Orca
            # takes for the page loading again and reads out whole, at a
            # moment no test can foresee. Full from the start, it is built
            # once, as the page loads.
            browser = cdp.Browser(headless=False, env=env,
                                  extra_args=["--force-renderer-accessibility=complete"])
            page = browser.new_page(url=url)
            page.call("Page.bringToFront")
            window = xdotool("search", "--sync", "--onlyvisible", "--class", "chromium").split()[-1]
            xdotool("windowactivate", "--sync", window)
            page.wait_for("document.getElementById('Form1') && !document.getElementById('Form1')"
                          ".hidden && document.activeElement.id === 'Edit1' && document.hasFocus()",
                          what="the window with the focus in the first field")
            walk = Walk(reader, page)
            walk.steps.append(("the page shown", started))
            # Orca says the page is loading while Chromium calls its document
            # busy, and reads the whole page once it is not, unless the focus
            # is in a field by then: the walk begins when Orca has heard the
            # first field and has handled the document's end of being busy.
            reader.wait_for_utterance("the first field", lambda u: DESCRIPTION in u.text,
                                      started)

            def loaded():
                lines = reader.debug_lines()
                busy = sum(BUSY.format(1) in line for line in lines)
                done = sum(BUSY.format(0) in line for line in lines)
                return done >= busy
            deadline = time.monotonic() + 30
            while not loaded():
                check(time.monotonic() < deadline, "Orca never handled the page's load: "
                      f"{reader.utterances(started)}")
                time.sleep(0.05)
            walk_the_page(walk)
        except Exception as e:  # noqa: BLE001  any failure is reported with what Orca said
            print(f"FAIL chromium with Orca: {e}", flush=True)
            if args.artifacts:
                os.makedirs(args.artifacts, exist_ok=True)
                shutil.copy(os.path.join(work, "orca-debug.txt"), args.artifacts)
                if page:
                    page.screenshot(os.path.join(args.artifacts, "orca-page.png"))
            if walk:
                print("What Orca spoke, step by step:\n" + walk.transcript(), flush=True)
            return 1
        finally:
            if browser:
                browser.close()
            reader.stop()
        print("What Orca spoke, step by step:\n" + walk.transcript(), flush=True)
        print("ok   chromium with Orca: the page walked and heard", flush=True)
        return 0


if __name__ == "__main__":
    sys.exit(main())
