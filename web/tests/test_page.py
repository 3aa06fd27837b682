#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""love-predict.html end to end, in headless Chromium driven over its
DevTools protocol with real key, mouse and touch events (cdp.py).

    test_page.py --page build/web/web/love-predict.html --artifacts DIR [-k NAME]

Every case opens the page in a new tab, from disk (file://) or from a static
web server on 127.0.0.1, and at the end of each the tab must have logged no
error and asked for nothing but the page itself. Screenshots of the layouts
go to DIR. The expectations come from tests/e2e/expected.py, never from the
page or its core; only the line-break table, which the page is to follow, is
read from the core.
"""

import argparse
import functools
import http.server
import json
import os
import sys
import threading
import time
import traceback

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..",
                                "tests", "e2e"))
import cdp  # noqa: E402
from expected import (  # noqa: E402
    line_faults, love_number, needless_ruled_breaks, paragraph_fault)
from libthai import Thai  # noqa: E402

TITLE = "โปรแกรมทำนายความรักจากชื่อ"
MESSAGE = "กรุณาใส่ตัวอักษรภาษาอังกฤษเท่านั้น"
CAPTIONS = {"Label1": "ชื่อคุณ", "Label2": "ชื่อคนรัก", "Label3": "คำทำนาย",
            "BitBtn1": "ทำนาย", "BitBtn2": "ปิด"}
# First names that give each love number with the second name "x".
LOVE_NUMBER_NAMES = ["b", "a", "o", "oa", "ou", "e", "ea", "eo", "eoa", "eou"]
# The designed client-area geometry (left, top, width, height), as the
# window's description has it.
DESIGNED = {
    "Label1": (60, 27, 29, 14), "Label2": (48, 51, 41, 14), "Label3": (40, 83, 44, 14),
    "Memo1": (40, 104, 273, 177), "Edit1": (96, 24, 121, 22), "Edit2": (96, 48, 121, 22),
    "BitBtn2": (240, 48, 75, 25), "BitBtn1": (240, 24, 75, 25),
}
WINDOW = (338, 324)  # outer size, frame and caption included
CLIENT_OFFSET = (4, 30)  # the client area inside the window: frame and caption bar

PHONE = {"width": 390, "height": 844, "deviceScaleFactor": 3, "mobile": True}
DESKTOP = {"width": 1280, "height": 800, "deviceScaleFactor": 1, "mobile": False}


THAI = Thai()


class Failure(AssertionError):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


CASES = []


def case(function):
    CASES.append(function)
    return function


class Run:
    def __init__(self, page_path, artifacts):
        self.page_path = os.path.abspath(page_path)
        self.artifacts = artifacts
        self.file_url = "file://" + self.page_path
        self.browser = cdp.Browser()
        handler = functools.partial(QuietHandler, directory=os.path.dirname(self.page_path))
        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        threading.Thread(target=self.server.serve_forever, daemon=True).start()
        self.http_url = (f"http://127.0.0.1:{self.server.server_address[1]}/"
                         f"{os.path.basename(self.page_path)}")
        self.pages = []

    def open(self, metrics=DESKTOP, url=None, touch=False, fresh=False):
        """A new tab with the page shown and started: the window visible and
        the caret in the first name field. A fresh tab is opened at the page
        from the start, with no history behind it; any other is made blank,
        then shown the page."""
        if fresh:
            page = self.browser.new_page(opened_at=url or self.file_url)
        else:
            page = self.browser.new_page()
            page.call("Emulation.setDeviceMetricsOverride", metrics)
            if touch:
                page.call("Emulation.setTouchEmulationEnabled",
                          {"enabled": True, "maxTouchPoints": 5})
            page.navigate(url or self.file_url)
        self.pages.append(page)
        page.wait_for("document.getElementById('Form1') && !document.getElementById('Form1')"
                      ".hidden && document.activeElement.id === 'Edit1'", what="the window")
        return page

    def finish(self, page):
        """What every tab must end with: no error logged, nothing asked for but
        the page itself (the pictures and the font are data: inside it)."""
        errors = page.errors()
        outside = [u for u in page.requests if u not in (self.file_url, self.http_url)
                   and not u.startswith("data:")]
        page.close()
        check(not errors, f"the page logged errors: {errors}")
        check(not outside, f"the page asked for {outside}")

    def close(self):
        self.server.shutdown()
        self.browser.close()


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


# What the page shows, read back.

STATE = """(() => {
  const a = document.activeElement;
  const memo = document.getElementById('Memo1');
  const e1 = document.getElementById('Edit1'), e2 = document.getElementById('Edit2');
  const box = document.getElementById('ErrorBox');
  return {
    focus: a ? a.id : null,
    edit1: e1 ? e1.value : null, edit2: e2 ? e2.value : null,
    selection1: e1 ? [e1.selectionStart, e1.selectionEnd] : null,
    selection2: e2 ? [e2.selectionStart, e2.selectionEnd] : null,
    memo: memo ? memo.textContent : null,
    errorOpen: box.open,
    errorTitle: box.querySelector('h2').textContent,
    errorText: box.querySelector('p').textContent,
  };
})()"""


def state(page):
    return page.evaluate(STATE)


def wait_focus(page, ident):
    page.wait_for(f"document.activeElement && document.activeElement.id === {json.dumps(ident)}",
                  what=f"the focus on {ident}")


def predict_for(page, number):
    """Types the names for a love number as a user does, walks on with Enter
    and presses Predict with the mouse; returns the state after it."""
    name = LOVE_NUMBER_NAMES[number]
    check(love_number(name, "x") == number, f"{name!r} and 'x' do not give {number}")
    if state(page)["focus"] != "Edit1":
        page.click("#Edit1")
        wait_focus(page, "Edit1")
    page.key("End")
    page.key("Home", cdp.SHIFT)
    page.type(name)
    page.key("Enter")
    wait_focus(page, "Edit2")
    page.type("x")
    page.click("#BitBtn1")
    page.wait_for("document.getElementById('Memo1').textContent !== '' && "
                  "document.activeElement.id === 'Edit1'", what=f"the paragraph for {number}")
    return state(page)


def cut_all(page, ident):
    """Empties a field as its context menu's Cut does: no key is typed."""
    page.click(f"#{ident}")
    wait_focus(page, ident)
    page.key("End")
    page.key("Home", cdp.SHIFT)
    page.call("Input.dispatchKeyEvent", {"type": "rawKeyDown", "key": "Cut", "code": "Cut",
                                         "commands": ["cut"]})
    page.call("Input.dispatchKeyEvent", {"type": "keyUp", "key": "Cut", "code": "Cut"})
    left = state(page)[ident.lower()]
    check(left == "", f"Cut left {ident} holding {left!r}")


def dismiss_error(page, how="click"):
    page.wait_for("document.getElementById('ErrorBox').open", what="the error box")
    wait_focus(page, "ErrorOk")
    if how == "click":
        page.click("#ErrorOk")
    else:
        page.key(how)
    # Closed, and done with: the focus has left it.
    page.wait_for("!document.getElementById('ErrorBox').open && "
                  "!document.getElementById('ErrorBox').contains(document.activeElement)",
                  what="the error box to close")


LINES = """(() => {
  // Where each line of the box starts, as offsets into its text: the
  // characters' boxes, one by one, and the offset where the top moves down.
  const memo = document.getElementById('Memo1');
  const walker = document.createTreeWalker(memo, NodeFilter.SHOW_TEXT);
  const starts = [], widths = [];
  let offset = 0, lastTop = null, left = 0, right = 0;
  const range = document.createRange();
  for (let node = walker.nextNode(); node; node = walker.nextNode()) {
    for (let i = 0; i < node.length; i += 1) {
      range.setStart(node, i);
      range.setEnd(node, i + 1);
      const rects = Array.from(range.getClientRects()).filter((r) => r.width > 0);
      if (rects.length) {
        const top = Math.round(rects[0].top);
        if (lastTop === null || top > lastTop + 2) {
          if (lastTop !== null) widths.push(right - left);
          starts.push(offset + i);
          lastTop = top;
          left = rects[0].left;
        }
        if (node.data[i] !== ' ') right = rects[0].right;
      }
    }
    offset += node.length;
  }
  widths.push(right - left);
  const style = getComputedStyle(memo);
  const room = memo.clientWidth - parseFloat(style.paddingLeft) - parseFloat(style.paddingRight);
  return {starts, widths, room, scrollWidth: memo.scrollWidth, clientWidth: memo.clientWidth};
})()"""

CORE_BREAKS = """(async () => {
  // The line-break table, asked of the core the page carries.
  const source = document.getElementById('LoveCoreModule').textContent.trim();
  const core = await LoveCore.Load(Uint8Array.from(atob(source), (c) => c.charCodeAt(0)));
  return Array.from({length: 10}, (_, n) => core.LineBreaks(n));
})()"""


def check_paragraph(page, number, shown, breaks, where):
    text = shown["memo"]
    fault = paragraph_fault(text, number)
    check(fault is None, f"{where}: the box {fault}")
    check(shown["focus"] == "Edit1" and shown["selection1"] == [0, len(shown["edit1"])],
          f"{where}: after Predict the focus is on {shown['focus']}, selection "
          f"{shown['selection1']} of {shown['edit1']!r}")
    lines = page.evaluate(LINES)
    starts = lines["starts"]
    check(starts and starts[0] == 0, f"{where}: the first line does not start the text")
    wrong = [s for s in starts[1:] if s not in breaks]
    check(not wrong, f"{where}: lines of paragraph {number} start at {wrong}, which the "
          "line-break table does not allow: " +
          ", ".join(text[max(0, s - 5):s] + "|" + text[s:s + 5] for s in wrong))
    words = THAI.word_starts(text)
    inside = [s for s in starts[1:] if s not in words]
    check(not inside, f"{where}: lines of paragraph {number} start inside a word: " +
          ", ".join(text[max(0, s - 5):s] + "|" + text[s:s + 5] for s in inside))
    faults = line_faults(text, starts, words)
    check(not faults["splits"], f"{where}: paragraph {number} splits a listed word: "
          f"{' '.join(faults['splits'])}")
    check(not faults["lone"], f"{where}: paragraph {number} leaves a short word alone on its "
          f"last line: {faults['lone']}")
    # A rule gives way only where a line has no other start (the box narrower
    # than the phrase); the page never loosens its rules further.
    needless = needless_ruled_breaks(text, starts, breaks)
    check(not needless, f"{where}: paragraph {number} begins lines where a typesetter's rule "
          f"says no though the line could end elsewhere: {needless}")
    check(lines["scrollWidth"] <= lines["clientWidth"],
          f"{where}: paragraph {number} is wider than the box ({lines['scrollWidth']} > "
          f"{lines['clientWidth']})")
    return len(starts), len(faults["weak"])


@case
def startup_caret_in_first_field_boxes_empty_window_centred(run):
    for url in (run.file_url, run.http_url):
        page = run.open(url=url)
        s = state(page)
        check(s["focus"] == "Edit1", f"{url}: the caret is in {s['focus']}")
        check((s["edit1"], s["edit2"], s["memo"]) == ("", "", ""),
              f"{url}: the boxes hold {s['edit1']!r}, {s['edit2']!r}, {s['memo']!r}")
        facts = page.evaluate("""(() => {
          const r = document.getElementById('Form1').getBoundingClientRect();
          return {title: document.title, lang: document.documentElement.lang,
                  caption: document.querySelector('#Form1 h1').textContent,
                  centre: [r.x + r.width / 2, r.y + r.height / 2],
                  size: [r.width, r.height], view: [innerWidth, innerHeight],
                  focused: document.hasFocus()};
        })()""")
        check(facts["title"] == TITLE and facts["caption"] == TITLE,
              f"{url}: titled {facts['title']!r} / {facts['caption']!r}")
        check(facts["lang"] == "th", f"{url}: the page's language is {facts['lang']!r}")
        check(facts["focused"], f"{url}: the page does not have the focus")
        check(all(abs(c - v / 2) <= 1 for c, v in zip(facts["centre"], facts["view"])),
              f"{url}: the window's centre {facts['centre']} is not the view's {facts['view']}")
        run.finish(page)


@case
def every_paragraph_wraps_only_where_the_table_allows(run):
    for metrics in (dict(PHONE, width=320, height=640, deviceScaleFactor=2), PHONE, DESKTOP):
        page = run.open(metrics)
        breaks = page.evaluate(CORE_BREAKS, await_promise=True)
        seen = set()
        where = f"{metrics['width']} px"
        counts = []
        for number in range(10):
            shown = predict_for(page, number)
            lines, weak = check_paragraph(page, number, shown, breaks[number], where)
            check(lines >= 2, f"{where}: paragraph {number} on {lines} line")
            counts.append(f"{lines}/{weak}")
            seen.add(shown["memo"])
        check(len(seen) == 10, f"{where}: {len(seen)} different paragraphs")
        print(f"     {where}: lines/weak breaks of paragraphs 0-9: {' '.join(counts)}")
        # Made narrower than the window ever makes it (as a user's style sheet
        # could), the box lays the paragraph out again, by the same rules.
        designed_lines = int(counts[9].split("/")[0])
        for narrower in (200, 120):
            page.evaluate(f"document.getElementById('Memo1').style.width = "
                          f"'calc({narrower} * var(--u))'")
            page.evaluate("new Promise((r) => requestAnimationFrame(() => "
                          "requestAnimationFrame(r)))", await_promise=True)
            lines, _ = check_paragraph(page, 9, state(page), breaks[9],
                                       f"{where}, the box {narrower} px wide")
            check(lines > designed_lines, f"{where}: {lines} lines in a box {narrower} px wide, "
                  f"{designed_lines} as designed")
        run.finish(page)


@case
def copying_the_box_gives_the_paragraph_exactly(run):
    page = run.open(url=run.http_url)
    origin = run.http_url.rsplit("/", 1)[0]
    run.browser.call("Browser.grantPermissions", {
        "origin": origin, "permissions": ["clipboardReadWrite", "clipboardSanitizedWrite"]})
    for number in range(10):
        shown = predict_for(page, number)
        page.click("#Memo1")
        wait_focus(page, "Memo1")
        page.key("a", cdp.CTRL)
        page.key("c", cdp.CTRL)
        copied = page.evaluate("navigator.clipboard.readText()", await_promise=True)
        check(copied == shown["memo"], f"copied {len(copied)} characters of paragraph {number}, "
              f"{len(shown['memo'])} shown: {copied[:20]!r}...{copied[-20:]!r}")
        fault = paragraph_fault(copied, number)
        check(fault is None, f"the copy {fault}")
        page.click("#Edit1")
    run.finish(page)


@case
def enter_walks_first_field_second_field_predict(run):
    page = run.open()
    page.type("Somchai")
    page.key("Enter")
    s = state(page)
    check(s["focus"] == "Edit2", f"Enter in the first field went to {s['focus']}")
    page.type("Malee")
    page.key("Enter")
    s = state(page)
    check(s["focus"] == "BitBtn1" and s["memo"] == "",
          f"Enter in the second field: focus on {s['focus']}, box {s['memo'][:20]!r}")
    page.key("Enter")
    page.wait_for("document.getElementById('Memo1').textContent !== ''", what="the paragraph")
    s = state(page)
    check(paragraph_fault(s["memo"], love_number("Somchai", "Malee")) is None,
          f"Somchai and Malee show {s['memo'][:30]!r}")
    check(s["focus"] == "Edit1" and s["selection1"] == [0, 7],
          f"after Predict: focus {s['focus']}, selection {s['selection1']}")
    # Enter in the first field again: the box empties, the second field's
    # text is selected whole as the focus arrives.
    page.key("Enter")
    s = state(page)
    check(s["focus"] == "Edit2" and s["selection2"] == [0, 5] and s["memo"] == "",
          f"Enter over a prediction: focus {s['focus']}, selection {s['selection2']}, "
          f"box {s['memo'][:20]!r}")
    run.finish(page)


@case
def typing_in_the_first_field_empties_the_box_in_the_second_not(run):
    page = run.open()
    predict_for(page, 6)
    page.click("#Edit2")
    page.key("End")
    page.type("y")
    page.key("Backspace")
    s = state(page)
    check(paragraph_fault(s["memo"], 6) is None and s["edit2"] == "x",
          f"typing in the second field: box {s['memo'][:20]!r}, field {s['edit2']!r}")
    for key in ("y", "Backspace"):
        predict_for(page, 6)
        page.key("End")
        page.key(key)
        s = state(page)
        check(s["memo"] == "", f"{key!r} in the first field left the box {s['memo'][:20]!r}")
    check(s["edit1"] == "e", f"Backspace left {s['edit1']!r}")
    # A space is a name's character anywhere, the first one too.
    page.key("Backspace")
    page.type(" a b")
    check(state(page)["edit1"] == " a b", f"spaces: {state(page)['edit1']!r}")
    run.finish(page)


@case
def predict_with_an_empty_name_does_nothing(run):
    page = run.open()
    # After a prediction, one name or both cut away (which types nothing, so
    # the box keeps the paragraph): Predict changes nothing.
    for cut in (["Edit1"], ["Edit2"], ["Edit1", "Edit2"]):
        before = predict_for(page, 3)
        for ident in cut:
            cut_all(page, ident)
        page.click("#BitBtn1")
        s = state(page)
        check(s["memo"] == before["memo"] and not s["errorOpen"],
              f"Predict with {', '.join(cut)} empty changed the box to {s['memo'][:20]!r}")
        check(s["focus"] == "BitBtn1",
              f"Predict with {', '.join(cut)} empty moved the focus to {s['focus']}")
    # Names of spaces alone are names.
    page.click("#Edit1")
    page.type("  ")
    page.click("#Edit2")
    page.type(" ")
    page.click("#BitBtn1")
    page.wait_for("document.activeElement.id === 'Edit1'", what="the focus back in Edit1")
    check(paragraph_fault(state(page)["memo"], love_number("  ", " ")) is None,
          "names of spaces do not give their paragraph")
    run.finish(page)


def refusals(page):
    """Ways a refused character reaches a name field, each typed as a user
    would: keyboard, phone keyboard, input method."""
    return [
        ("the digit 1", lambda: page.type("1")),
        ("a full stop", lambda: page.type(".")),
        ("Thai ก from a Thai keyboard", lambda: page.type("ก")),
        ("Thai ก from a phone's keyboard", lambda: page.phone_type("ก")),
        ("a digit from a phone's keyboard", lambda: page.phone_type("7")),
        ("Thai สวัสดี committed by an input method",
         lambda: page.compose(["ส", "สว", "สวั"], "สวัสดี")),
        ("an input method's commit with a refused last character",
         lambda: page.compose(["J", "Jo"], "Jo3")),
        ("Escape", lambda: page.key("Escape")),
        ("Ctrl+V", lambda: page.key("v", cdp.CTRL)),
        ("Ctrl+C", lambda: page.key("c", cdp.CTRL)),
    ]


@case
def refused_characters_open_the_error_box_in_either_field(run):
    page = run.open()
    for field in ("Edit1", "Edit2"):
        for what, act in refusals(page):
            predict_for(page, 6)
            page.click(f"#{field}")
            wait_focus(page, field)
            page.key("End")
            before = state(page)
            act()
            page.wait_for("document.getElementById('ErrorBox').open",
                          what=f"the error box for {what} in {field}")
            s = state(page)
            check((s["errorTitle"], s["errorText"]) == ("Error", MESSAGE),
                  f"{what}: the box says {s['errorTitle']!r}, {s['errorText']!r}")
            check(s["focus"] == "ErrorOk", f"{what}: the focus is on {s['focus']}, not OK")
            key = field.lower()
            check(s[key] == before[key], f"{what} in {field}: the field holds {s[key]!r}")
            dismiss_error(page)
            s = state(page)
            check(s["focus"] == field, f"{what} in {field}: after OK the focus is on "
                  f"{s['focus']}")
            check(s[key] == before[key], f"{what} in {field}: the field holds {s[key]!r}")
            if field == "Edit1":
                check(s["memo"] == "", f"{what} in Edit1 left the box {s['memo'][:20]!r}")
            else:
                check(s["memo"] == before["memo"], f"{what} in Edit2 changed the box")
            # Typing goes on in the same field.
            page.type("z")
            after = state(page)
            check(after[key] == before[key] + "z", f"typing after {what} in {field}: {after}")
    run.finish(page)


@case
def the_error_box_is_modal_and_any_usual_key_dismisses_it(run):
    page = run.open()
    predict_for(page, 2)
    for how in ("Enter", " ", "Escape", "click"):
        page.click("#Edit2")
        page.type("9")
        page.wait_for("document.getElementById('ErrorBox').open", what="the error box")
        # The window behind takes nothing: not a click on Predict or Close,
        # not a key typed.
        page.click("#BitBtn2")
        page.click("#Edit1")
        page.type("q")
        s = state(page)
        check(s["errorOpen"] and s["focus"] == "ErrorOk" and s["edit1"] == "o",
              f"behind the error box: open {s['errorOpen']}, focus {s['focus']}, "
              f"first name {s['edit1']!r}")
        dismiss_error(page, how)
        check(state(page)["focus"] == "Edit2", f"dismissed by {how!r}: focus not in Edit2")
    check(page.evaluate("document.getElementById('Form1').isConnected"), "the window closed")
    run.finish(page)


@case
def pasting_goes_in_unfiltered(run):
    page = run.open(url=run.http_url)
    origin = run.http_url.rsplit("/", 1)[0]
    run.browser.call("Browser.grantPermissions", {
        "origin": origin, "permissions": ["clipboardReadWrite", "clipboardSanitizedWrite"]})
    page.evaluate("navigator.clipboard.writeText('Tom 2 ทอม')", await_promise=True)
    for field in ("Edit1", "Edit2"):
        page.click(f"#{field}")
        # Paste as the field's context menu does it: the editing command,
        # with no key that makes a character.
        page.call("Input.dispatchKeyEvent", {"type": "rawKeyDown", "key": "Paste",
                                             "code": "Paste", "commands": ["paste"]})
        page.call("Input.dispatchKeyEvent", {"type": "keyUp", "key": "Paste", "code": "Paste"})
        s = state(page)
        check(s[field.lower()] == "Tom 2 ทอม" and not s["errorOpen"],
              f"pasted into {field}: {s[field.lower()]!r}, error box {s['errorOpen']}")
    page.click("#BitBtn1")
    page.wait_for("document.getElementById('Memo1').textContent !== ''", what="the paragraph")
    fault = paragraph_fault(state(page)["memo"], love_number("Tom 2 ทอม", "Tom 2 ทอม"))
    check(fault is None, f"after pasted names the box {fault}")
    run.finish(page)


@case
def an_input_method_commit_of_letters_goes_in(run):
    page = run.open()
    page.compose(["S", "So", "Som"], "Somchai")
    page.key("Enter")
    page.phone_type("Malee")
    s = state(page)
    check((s["edit1"], s["edit2"], s["errorOpen"]) == ("Somchai", "Malee", False),
          f"committed and phone-typed: {s['edit1']!r}, {s['edit2']!r}, box {s['errorOpen']}")
    run.finish(page)


@case
def tab_order_box_first_name_second_name_close_predict(run):
    page = run.open()
    page.click("#Memo1")
    order = ["Memo1"]
    for _ in range(4):
        page.key("Tab")
        order.append(state(page)["focus"])
    check(order == ["Memo1", "Edit1", "Edit2", "BitBtn2", "BitBtn1"], f"Tab walks {order}")
    run.finish(page)


@case
def touch_alone_predicts_on_a_phone(run):
    page = run.open(PHONE, touch=True)
    page.tap("#Edit1")
    page.phone_type("Bob")
    page.tap("#Edit2")
    wait_focus(page, "Edit2")
    page.phone_type("Alice")
    page.tap("#BitBtn1")
    page.wait_for("document.getElementById('Memo1').textContent !== ''", what="the paragraph")
    s = state(page)
    check(paragraph_fault(s["memo"], love_number("Bob", "Alice")) is None,
          f"Bob and Alice by touch show {s['memo'][:30]!r}")
    check(s["focus"] == "Edit1", f"after a tap on Predict the focus is on {s['focus']}")
    run.finish(page)


@case
def close_closes_the_tab_or_ends_the_program_in_it(run):
    # A tab with no history behind it may be closed by its page.
    page = run.open(fresh=True)
    check(page.evaluate("history.length") == 1, "the fresh tab has history")
    page.type("Somchai")
    page.click("#BitBtn2")
    check(page.closed.wait(10), "Close did not close a tab the page may close")
    run.pages.remove(page)
    check(not page.errors(), f"closing logged {page.errors()}")
    # One with history (here a blank page before it) may not: the program ends in it, visibly, its names
    # gone, and can be started again.
    for how in ("click", "Enter"):
        page = run.open()
        page.type("Somchai")
        if how == "click":
            page.click("#BitBtn2")
        else:
            page.key("Tab")
            page.key("Tab")
            wait_focus(page, "BitBtn2")
            page.key("Enter")
        page.wait_for("document.getElementById('Form1') === null", what="the window to go")
        ended = page.evaluate("""(() => {
          const e = document.getElementById('Ended');
          const r = e.getBoundingClientRect();
          return {shown: !e.hidden && r.width > 0, focus: document.activeElement.id,
                  text: e.textContent, names: document.body.innerHTML.includes('Somchai')};
        })()""")
        check(ended["shown"] and ended["focus"] == "Ended",
              f"{how}: the end is not shown with the focus on it: {ended}")
        check("ปิดโปรแกรมแล้ว" in ended["text"] and not ended["names"], f"{how}: {ended}")
        page.call("DOM.enable")
        page.call("CSS.enable")
        fonts = glyph_fonts(page, "#Ended p")
        check(fonts and all(custom and family == "Loma" for family, custom, _ in fonts),
              f"the note is drawn with {fonts}")
        page.screenshot(os.path.join(run.artifacts, f"ended-{how}.png"))
        page.click("#Restart")
        page.wait_for("document.getElementById('Form1') && !document.getElementById('Form1')"
                      ".hidden && document.activeElement.id === 'Edit1'", what="a new start")
        check(state(page)["edit1"] == "", "the new start kept the name")
        run.finish(page)


def rect_of(page, ident):
    return page.evaluate(f"(() => {{ const r = document.getElementById({json.dumps(ident)})"
                         ".getBoundingClientRect(); return [r.x, r.y, r.width, r.height]; })()")


def glyph_fonts(page, selector):
    """The fonts Chromium drew a node's text with: (family, custom?, glyphs)."""
    document = page.call("DOM.getDocument", {"depth": -1})
    node = page.call("DOM.querySelector", {"nodeId": document["root"]["nodeId"],
                                           "selector": selector})["nodeId"]
    fonts = page.call("CSS.getPlatformFontsForNode", {"nodeId": node})["fonts"]
    return [(f["familyName"], f["isCustomFont"], f["glyphCount"]) for f in fonts]


@case
def layout_at_320_390_and_1280_px(run):
    for metrics in (dict(PHONE, width=320, height=640, deviceScaleFactor=2), PHONE, DESKTOP):
        width = metrics["width"]
        page = run.open(metrics)
        page.call("DOM.enable")
        page.call("CSS.enable")
        predict_for(page, 0)
        form = rect_of(page, "Form1")
        scale = form[2] / WINDOW[0]
        if width < WINDOW[0]:
            check(abs(form[2] - width) <= 1, f"{width} px: the window is {form[2]} px wide")
        else:
            check(scale >= 1, f"{width} px: the window is smaller than designed ({scale:.2f})")
        check(abs(form[3] - WINDOW[1] * scale) <= 1,
              f"{width} px: the window is {form[2]} x {form[3]}, not in proportion")
        check(page.evaluate("document.scrollingElement.scrollWidth <= innerWidth"),
              f"{width} px: the page scrolls sideways")
        for ident, (left, top, w, h) in DESIGNED.items():
            x, y, rw, rh = rect_of(page, ident)
            want = (form[0] + (CLIENT_OFFSET[0] + left) * scale,
                    form[1] + (CLIENT_OFFSET[1] + top) * scale, w * scale, h * scale)
            check(all(abs(a - b) <= 1.5 for a, b in zip((x, y, rw, rh), want)),
                  f"{width} px: {ident} is at {[round(v, 1) for v in (x, y, rw, rh)]}, "
                  f"designed {[round(v, 1) for v in want]}")
        # The captions' text fits the window and stays clear of the fields.
        for ident in ("Label1", "Label2"):
            text = page.evaluate(f"(() => {{ const r = document.createRange(); "
                                 f"r.selectNodeContents(document.getElementById('{ident}')); "
                                 f"const b = r.getBoundingClientRect(); return [b.x, b.right]; }})()")
            field = rect_of(page, "Edit1" if ident == "Label1" else "Edit2")
            check(text[0] >= form[0] and text[1] <= field[0],
                  f"{width} px: {ident}'s text spans {text}, the field starts at {field[0]}")
        # Every Thai character drawn with the page's own font: no box for a
        # missing glyph, no other font standing in.
        for selector in ("#Form1 h1", "#Label1", "#Label2", "#Label3", "#BitBtn1 span",
                         "#BitBtn2 span", "#Memo1 span span"):
            fonts = glyph_fonts(page, selector)
            check(fonts and all(custom and family == "Loma" for family, custom, _ in fonts),
                  f"{width} px: {selector} is drawn with {fonts}")
        page.screenshot(os.path.join(run.artifacts, f"page-{width}.png"))
        page.click("#Edit2")
        page.type("4")
        page.wait_for("document.getElementById('ErrorBox').open", what="the error box")
        fonts = glyph_fonts(page, "#ErrorText")
        check(fonts and all(custom and family == "Loma" for family, custom, _ in fonts),
              f"{width} px: the error message is drawn with {fonts}")
        box = rect_of(page, "ErrorBox")
        check(box[0] >= 0 and box[0] + box[2] <= width,
              f"{width} px: the error box spans {box[0]:.0f} to {box[0] + box[2]:.0f}")
        page.screenshot(os.path.join(run.artifacts, f"error-{width}.png"))
        dismiss_error(page)
        run.finish(page)


def ax_nodes(page):
    nodes = page.call("Accessibility.getFullAXTree")["nodes"]
    out = []
    for node in nodes:
        if node.get("ignored"):
            continue
        props = {p["name"]: p["value"].get("value") for p in node.get("properties", [])}
        out.append({"role": node.get("role", {}).get("value"),
                    "name": node.get("name", {}).get("value"),
                    "description": node.get("description", {}).get("value"),
                    "props": props, "id": node.get("backendDOMNodeId")})
    return out


@case
def the_accessibility_tree_names_every_control(run):
    page = run.open()
    page.call("Accessibility.enable")
    nodes = ax_nodes(page)

    def find(role, name):
        return [n for n in nodes if n["role"] == role and n["name"] == name]

    for role, name in (("textbox", CAPTIONS["Label1"]), ("textbox", CAPTIONS["Label2"]),
                       ("button", CAPTIONS["BitBtn1"]), ("button", CAPTIONS["BitBtn2"])):
        check(len(find(role, name)) == 1, f"no single {role} named {name!r} in "
              f"{[(n['role'], n['name']) for n in nodes if n['role'] in ('textbox', 'button')]}")
    memo = find("textbox", CAPTIONS["Label3"])
    check(len(memo) == 1, "the prediction box is not a text box named by its caption")
    props = memo[0]["props"]
    check(props.get("live") == "polite" and props.get("readonly") and props.get("multiline"),
          f"the prediction box: {props}")
    check(page.evaluate("document.querySelector('h1').textContent") == TITLE, "no title")
    # The error box: a modal alert dialog titled Error that says why.
    page.type("5")
    page.wait_for("document.getElementById('ErrorBox').open", what="the error box")
    nodes = ax_nodes(page)
    dialogs = [n for n in nodes if n["role"] == "alertdialog"]
    check(len(dialogs) == 1 and dialogs[0]["name"] == "Error" and
          dialogs[0]["description"] == MESSAGE and dialogs[0]["props"].get("modal"),
          f"the error box is {dialogs}")
    check(find("button", "OK"), "the error box has no OK button")
    # Behind the modal box the window is out of reach.
    check(not find("button", CAPTIONS["BitBtn1"]),
          "Predict can be reached behind the error box")
    dismiss_error(page)
    run.finish(page)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--page", required=True)
    parser.add_argument("--artifacts", required=True)
    parser.add_argument("-k", dest="only", help="run only the cases whose name holds this")
    args = parser.parse_args()
    os.makedirs(args.artifacts, exist_ok=True)
    run = Run(args.page, args.artifacts)
    print(f"browser: {run.browser.version['product']}", flush=True)
    passed = failed = 0
    try:
        for function in CASES:
            if args.only and args.only not in function.__name__:
                continue
            started = time.monotonic()
            try:
                function(run)
            except Exception as e:  # noqa: BLE001  a case's failure of any kind is reported
                failed += 1
                detail = str(e) if isinstance(e, Failure) else traceback.format_exc()
                print(f"FAIL {function.__name__}: {detail}", flush=True)
            else:
                passed += 1
                print(f"ok   {function.__name__} ({time.monotonic() - started:.1f} s)",
                      flush=True)
            for page in run.pages:
                page.close()
            run.pages.clear()
    finally:
        run.close()
    print(f"{passed} passed, {failed} failed")
    return 1 if failed or not passed else 0


if __name__ == "__main__":
    sys.exit(main())
