#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""love-predict.html end to end, in one browser engine with real key, mouse
and touch events: headless Chromium over its DevTools protocol (cdp.py),
headless Firefox over WebDriver BiDi or WebKitGTK's MiniBrowser over WebDriver
(w3c.py; MiniBrowser needs a display).

    test_page.py --engine chromium|firefox|webkit --page build/web/web/love-predict.html
                 --artifacts DIR [-k NAME]

What only the DevTools protocol can do (an input method's composition, a
phone keyboard's text, touch, the clipboard's permissions, the fonts each
glyph was drawn with, the accessibility tree) is tested in Chromium alone;
every other case runs in every engine, and each line of output names it.

Every case opens the page in a new tab, from disk (file://) or from a static
web server on 127.0.0.1, and at the end of each the tab must have logged no
error and asked for nothing but the page itself. Screenshots of the layouts
go to DIR. The expectations come from tests/e2e/expected.py, never from the
page or its core; only the line-break table, which the page is to follow, is
read from the core.
"""

import argparse
import base64
import functools
import hashlib
import http.server
import json
import os
import re
import sys
import threading

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..",
                                "tests", "e2e"))
import cdp  # noqa: E402
import w3c  # noqa: E402
from cases import check, run_cases  # noqa: E402
from expected import (  # noqa: E402
    line_faults, love_number, needless_ruled_breaks, paragraph_fault)
from libthai import Thai  # noqa: E402

TITLE = "โปรแกรมทำนายความรักจากชื่อ"
MESSAGE = "กรุณาใส่ตัวอักษรภาษาอังกฤษเท่านั้น"
NAME_HINT = "พิมพ์เป็นตัวอักษรภาษาอังกฤษเท่านั้น"  # the program's name fields' description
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


CASES = []
ENGINES = ("chromium", "firefox", "webkit")


def case(function=None, engines=ENGINES):
    """A case for the engines named (all by default)."""
    def add(function):
        function.engines = engines
        CASES.append(function)
        return function
    return add(function) if function else add


def devtools_case(function):
    """A case that needs what only Chromium's DevTools protocol gives."""
    return case(function, engines=("chromium",))


class Run:
    def __init__(self, page_path, artifacts, engine="chromium"):
        self.page_path = os.path.abspath(page_path)
        self.artifacts = artifacts
        self.engine = engine
        self.file_url = "file://" + self.page_path
        self.browser = {"chromium": cdp.Browser, "firefox": w3c.FirefoxBrowser,
                        "webkit": w3c.WebKitBrowser}[engine]()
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
        if self.engine != "chromium":
            page = self.browser.new_page(metrics)
            url = url or self.file_url
            if getattr(page, "framed", None):
                # A frame of the phone's size, in a host from the same server.
                width, height = page.framed
                # (The page named by url, from the page's own folder.)
                url = (f"{self.http_url.rsplit('/', 1)[0]}/{FRAME_HOST}?width={width}&"
                       f"height={height}&page={os.path.basename(url)}")
            page.navigate(url)
        elif fresh:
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

    def open_blank(self):
        """A new tab with an empty page of the test's server."""
        if self.engine == "chromium":
            page = self.browser.new_page()
        else:
            page = self.browser.new_page(DESKTOP)
        page.navigate(f"{self.http_url.rsplit('/', 1)[0]}/{FRAME_HOST}?blank")
        self.pages.append(page)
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


FRAME_HOST = "frame-host"


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass

    def do_GET(self):
        # A host page whose one frame, of a given size at its top left, shows
        # the page (WebKit's window cannot be as narrow as a phone).
        path, _, query = self.path.partition("?")
        if path != "/" + FRAME_HOST:
            return super().do_GET()
        args = dict(pair.split("=", 1) for pair in query.split("&") if "=" in pair)
        body = b"<!DOCTYPE html><html><body></body></html>" if "page" not in args else ("<!DOCTYPE html><html><body style='margin:0'><iframe id='view' "
                f"src='{args['page']}' width='{int(args['width'])}' "
                f"height='{int(args['height'])}' style='border:0;display:block'></iframe>"
                "</body></html>").encode()
        self.send_response(200)
        self.send_header("Content-Type", "text/html; charset=utf-8")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)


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
      // Firefox gives a cluster's marks, and at times its base, a box of no
      // width: each still says on which line it is.
      const all = Array.from(range.getClientRects());
      const rects = all.filter((r) => r.width > 0);
      if (all.length) {
        const top = Math.round(all[0].top);
        if (lastTop === null || top > lastTop + 2) {
          if (lastTop !== null) widths.push(right - left);
          starts.push(offset + i);
          lastTop = top;
          left = (rects[0] || all[0]).left;
        }
        if (node.data[i] !== ' ' && rects.length) right = rects[0].right;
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
        # (MiniBrowser's windows opened by its driver never get the window
        # manager's focus; keys reach them all the same.)
        check(facts["focused"] or run.engine == "webkit", f"{url}: the page does not have the focus")
        check(all(abs(c - v / 2) <= 1 for c, v in zip(facts["centre"], facts["view"])),
              f"{url}: the window's centre {facts['centre']} is not the view's {facts['view']}")
        run.finish(page)


# Notes, as the window is unhidden, whether its font is in: the observer's
# callback runs before the browser can draw a frame after the change.
FIRST_SHOWN = """
(() => {
  const watch = new MutationObserver(() => {
    const form = document.getElementById("Form1");
    if (form && !form.hidden && window.shownInFont === undefined) {
      window.shownInFont = document.fonts.check('11px "Loma"', "\u0e01");
      watch.disconnect();
    }
  });
  watch.observe(document, { subtree: true, attributes: true, attributeFilter: ["hidden"] });
})();
"""


@case
def the_window_is_never_drawn_before_its_font_is_in(run):
    # The page with the watcher at the top of its head, let in by its hash
    # as the page's owner would.
    with open(run.page_path, encoding="utf-8") as f:
        text = f.read()
    digest = base64.b64encode(hashlib.sha256(FIRST_SHOWN.encode()).digest()).decode()
    check(text.count("script-src ") == 1, "the page's policy has no single script-src")
    text = text.replace("script-src ", f"script-src 'sha256-{digest}' ", 1)
    head = text.index("<head>") + len("<head>")
    text = text[:head] + f"<script>{FIRST_SHOWN}</script>" + text[head:]
    # Beside the page, where the test's server serves it from; named for this
    # run alone, as the engines' runs share the folder at the same time.
    watched = os.path.join(os.path.dirname(run.page_path),
                           f"watched-{run.engine}-{os.getpid()}.html")
    with open(watched, "w", encoding="utf-8") as f:
        f.write(text)
    try:
        for metrics in (DESKTOP, PHONE):
            page = run.open(metrics, url="file://" + watched)
            shown = page.evaluate("window.shownInFont")
            check(shown is True, f"{metrics['width']} px: the window was shown with its font "
                  f"{'not yet in' if shown is False else 'unwatched'}")
            page.close()
    finally:
        os.remove(watched)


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


@devtools_case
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


@devtools_case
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
    would: keyboard, phone keyboard, input method (the last two where the
    engine's protocol can make them)."""
    ways = [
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
        # The control character of the key, whatever the case of its letter.
        ("Ctrl+Shift+V", lambda: page.key("V", cdp.CTRL | cdp.SHIFT)),
    ]
    if hasattr(page, "phone_type"):
        return ways
    return [(what, act) for what, act in ways if "phone" not in what and "input method" not in what]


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


@devtools_case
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


@devtools_case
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


@devtools_case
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
    # A tab with no history behind it may be closed by its page (a tab
    # opened so is DevTools' alone).
    if run.engine == "chromium":
        page = run.open(fresh=True)
        check(page.evaluate("history.length") == 1, "the fresh tab has history")
        page.type("Somchai")
        try:
            page.click("#BitBtn2")
        except cdp.ProtocolError:
            pass  # the tab may be gone before the button's release is answered
        check(page.closed.wait(10), "Close did not close a tab the page may close")
        run.pages.remove(page)
        check(not page.errors(), f"closing logged {page.errors()}")
    # One with history (here a blank page before it) may not: the program ends in it, visibly, its names
    # gone, and can be started again.
    for how in ("click", "Enter"):
        page = run.open()
        if page.evaluate("history.length") < 2:
            # A tab opened at the page has nothing behind it; a user has
            # come from somewhere.
            page.evaluate("history.pushState(null, '', location.href)")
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
        if run.engine == "chromium":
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


# The phone sizes: portrait at three widths, and landscape.
PHONES = [(320, 568), (360, 640), (390, 844), (740, 360)]
DESKTOP_SIZE = (1280, 800)


def metrics_of(width, height):
    phone = (width, height) in PHONES
    return {"width": width, "height": height, "deviceScaleFactor": 2 if phone else 1,
            "mobile": phone}


FITTING = """(() => {
  const memo = document.getElementById('Memo1');
  const r = memo.getBoundingClientRect();
  const size = (id) => parseFloat(getComputedStyle(document.getElementById(id)).fontSize);
  return {top: r.top, bottom: r.bottom, view: innerHeight, width: innerWidth,
          scrollHeight: memo.scrollHeight, clientHeight: memo.clientHeight,
          pageWidth: document.scrollingElement.scrollWidth,
          memoFont: size('Memo1'), edit1Font: size('Edit1'), edit2Font: size('Edit2')};
})()"""


def check_whole_paragraph_shown(page, number, where):
    """The paragraph visible whole: the box does not scroll, and its bottom
    is on the screen; nothing scrolls sideways."""
    fit = page.evaluate(FITTING)
    check(fit["scrollHeight"] <= fit["clientHeight"] + 1,
          f"{where}: paragraph {number} needs scrolling in its box ({fit['scrollHeight']} > "
          f"{fit['clientHeight']})")
    check(fit["bottom"] <= fit["view"] + 0.5,
          f"{where}: paragraph {number}'s box ends at {fit['bottom']:.0f}, below the screen "
          f"({fit['view']})")
    check(fit["pageWidth"] <= fit["width"],
          f"{where}: the page scrolls sideways ({fit['pageWidth']} > {fit['width']})")
    return fit


@case
def every_paragraph_is_shown_whole_at_phone_and_desktop_sizes(run):
    for width, height in PHONES + [DESKTOP_SIZE]:
        page = run.open(metrics_of(width, height))
        where = f"{run.engine} {width} x {height}"
        lowest = []
        for number in range(10):
            predict_for(page, number)
            fit = check_whole_paragraph_shown(page, number, where)
            lowest.append(f"{fit['bottom']:.0f}")
        print(f"     {where}: the box's bottom for paragraphs 0-9: {' '.join(lowest)} "
              f"of {fit['view']}; text {fit['memoFont']} px")
        run.finish(page)


def text_span(page, ident):
    """Where an element's text is drawn: [left, top, right, bottom]."""
    return page.evaluate(f"(() => {{ const r = document.createRange(); "
                         f"r.selectNodeContents(document.getElementById('{ident}')); "
                         f"const b = r.getBoundingClientRect(); "
                         f"return [b.left, b.top, b.right, b.bottom]; }})()")


def check_phone_layout(page, where, width):
    fit = page.evaluate(FITTING)
    for key in ("memoFont", "edit1Font", "edit2Font"):
        check(fit[key] >= 16, f"{where}: {key} is {fit[key]} px")
    rects = {ident: rect_of(page, ident) for ident in DESIGNED}
    for ident in ("Edit1", "Edit2", "BitBtn1", "BitBtn2"):
        x, y, w, h = rects[ident]
        check(w >= 44 and h >= 44, f"{where}: {ident} is {w:.1f} x {h:.1f}, under 44 x 44")
    for ident, (x, y, w, h) in rects.items():
        check(x >= 0 and x + w <= width + 0.5, f"{where}: {ident} spans {x:.0f} to {x + w:.0f}")
    # The designed order: each caption left of its field on its row, Predict
    # right of the first field and Close of the second, the prediction's
    # caption and box below them all.
    for label, field, button in (("Label1", "Edit1", "BitBtn1"), ("Label2", "Edit2", "BitBtn2")):
        left, top, right, bottom = text_span(page, label)
        fx, fy, fw, fh = rects[field]
        bx, by, bw, bh = rects[button]
        check(right <= fx and top >= fy - 1 and bottom <= fy + fh + 1,
              f"{where}: {label}'s text spans {[round(v) for v in (left, top, right, bottom)]}, "
              f"not left of {field} at {[round(v) for v in rects[field]]}")
        check(bx >= fx + fw and abs((by + bh / 2) - (fy + fh / 2)) <= 2,
              f"{where}: {button} is not right of {field}")
    check(rects["Edit2"][1] >= rects["Edit1"][1] + rects["Edit1"][3],
          f"{where}: the second field is not below the first")
    check(rects["Label3"][1] >= rects["Edit2"][1] + rects["Edit2"][3] and
          rects["Memo1"][1] >= rects["Label3"][1] + rects["Label3"][3],
          f"{where}: the prediction's caption and box are not below the fields")
    title = page.evaluate("(() => { const h = document.querySelector('#Form1 h1'); "
                          "return [h.scrollWidth, h.clientWidth]; })()")
    check(title[0] <= title[1], f"{where}: the title is cut ({title[0]} > {title[1]})")


def check_designed_layout(page, where, scale=1.5):
    form = rect_of(page, "Form1")
    check(abs(form[2] / WINDOW[0] - scale) < 0.01,
          f"{where}: the window is {form[2]} px wide, not {scale:.2f} x designed")
    check(abs(form[3] - WINDOW[1] * scale) <= 1,
          f"{where}: the window is {form[2]} x {form[3]}, not in proportion")
    for ident, (left, top, w, h) in DESIGNED.items():
        x, y, rw, rh = rect_of(page, ident)
        want = (form[0] + (CLIENT_OFFSET[0] + left) * scale,
                form[1] + (CLIENT_OFFSET[1] + top) * scale, w * scale, h * scale)
        check(all(abs(a - b) <= 1.5 for a, b in zip((x, y, rw, rh), want)),
              f"{where}: {ident} is at {[round(v, 1) for v in (x, y, rw, rh)]}, "
              f"designed {[round(v, 1) for v in want]}")
    for ident in ("Label1", "Label2"):
        left, _, right, _ = text_span(page, ident)
        field = rect_of(page, "Edit1" if ident == "Label1" else "Edit2")
        check(left >= form[0] and right <= field[0],
              f"{where}: {ident}'s text spans {left} to {right}, the field starts at {field[0]}")


def check_drawn_with_loma(page, where, selectors):
    """Every Thai character drawn with the page's own font: no box for a
    missing glyph, no other font standing in (DevTools tells which)."""
    page.call("DOM.enable")
    page.call("CSS.enable")
    for selector in selectors:
        fonts = glyph_fonts(page, selector)
        check(fonts and all(custom and family == "Loma" for family, custom, _ in fonts),
              f"{where}: {selector} is drawn with {fonts}")


def luminance(rgb):
    def channel(value):
        c = value / 255
        return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4
    r, g, b = (channel(v) for v in rgb)
    return 0.2126 * r + 0.7152 * g + 0.0722 * b


def contrast(a, b):
    lighter, darker = sorted((luminance(a), luminance(b)), reverse=True)
    return (lighter + 0.05) / (darker + 0.05)


@case
def the_title_bars_text_stands_out_from_its_gradient(run):
    # White on each colour of the gradient (each channel runs straight from
    # stop to stop, so the stops are the extremes): 4.5:1 or more for text of
    # this size.
    page = run.open()
    for selector in ("#Form1 .caption", "#ErrorBox .caption"):
        style = page.evaluate(f"(() => {{ const s = getComputedStyle(document.querySelector("
                              f"{json.dumps(selector)})); return [s.backgroundImage, "
                              f"getComputedStyle(document.querySelector({json.dumps(selector)}"
                              f" + ' h1, ' + {json.dumps(selector)} + ' h2')).color]; }})()")
        stops = [tuple(int(v) for v in m.split(",")[:3]) for m in
                 re.findall(r"rgba?\(([^)]*)\)", style[0])]
        text = tuple(int(v) for v in re.findall(r"rgba?\(([^)]*)\)", style[1])[0].split(",")[:3])
        check(len(stops) >= 2, f"{run.engine}: {selector} has no gradient: {style[0]}")
        worst = min(contrast(text, stop) for stop in stops)
        check(worst >= 4.5, f"{run.engine}: {selector}'s text is {worst:.2f}:1 against {stops}")
    print(f"     {run.engine}: the title's text at {worst:.2f}:1 or more")
    run.finish(page)


@case
def layout_for_the_phone_and_as_designed_on_the_desktop(run):
    for width, height in PHONES + [DESKTOP_SIZE]:
        page = run.open(metrics_of(width, height))
        where = f"{run.engine} {width} x {height}"
        predict_for(page, 0)
        check(page.evaluate("document.scrollingElement.scrollWidth <= innerWidth"),
              f"{where}: the page scrolls sideways")
        if (width, height) in PHONES:
            check_phone_layout(page, where, width)
        else:
            check_designed_layout(page, where)
        if run.engine == "chromium":
            check_drawn_with_loma(page, where, (
                "#Form1 h1", "#Label1", "#Label2", "#Label3", "#BitBtn1 span", "#BitBtn2 span",
                "#Memo1 span span"))
        page.screenshot(os.path.join(run.artifacts, f"page-{run.engine}-{width}x{height}.png"))
        page.click("#Edit2")
        page.type("4")
        page.wait_for("document.getElementById('ErrorBox').open", what="the error box")
        if run.engine == "chromium":
            check_drawn_with_loma(page, where, ("#ErrorText",))
        box = rect_of(page, "ErrorBox")
        check(box[0] >= 0 and box[0] + box[2] <= width,
              f"{where}: the error box spans {box[0]:.0f} to {box[0] + box[2]:.0f}")
        if (width, height) in PHONES:
            ok = rect_of(page, "ErrorOk")
            check(ok[2] >= 44 and ok[3] >= 44, f"{where}: OK is {ok[2]:.1f} x {ok[3]:.1f}")
        page.screenshot(os.path.join(run.artifacts, f"error-{run.engine}-{width}x{height}.png"))
        dismiss_error(page)
        run.finish(page)


@case
def zoom_at_200_percent_doubles_the_text(run):
    # Zoomed to 200 %, a 1280 x 800 window is a view of 640 x 400 CSS pixels
    # with two screen pixels to each: the text is to keep its size in CSS
    # pixels (twice as big on the screen), not shrink with the view.
    sizes = {}
    for width, height, ratio in ((1280, 800, 1), (640, 400, 2)):
        page = run.open({"width": width, "height": height, "deviceScaleFactor": ratio,
                         "mobile": False})
        where = f"{run.engine} {width} x {height} at {ratio * 100} %"
        predict_for(page, 0)
        fit = page.evaluate(FITTING)
        check(fit["pageWidth"] <= fit["width"], f"{where}: the page scrolls sideways")
        sizes[ratio] = fit["memoFont"] * ratio
        page.screenshot(os.path.join(run.artifacts, f"zoom-{run.engine}-{ratio * 100}.png"))
        run.finish(page)
    check(abs(sizes[2] / sizes[1] - 2) < 0.01,
          f"{run.engine}: at 200 % the text is {sizes[2] / sizes[1]:.2f} times as big on screen")


@devtools_case
def a_larger_default_font_grows_the_layout(run):
    # The user's default font at 24 px instead of 16 (the browser's setting).
    for width, height in ((390, 844), DESKTOP_SIZE):
        page = run.browser.new_page()
        page.call("Emulation.setDeviceMetricsOverride", metrics_of(width, height))
        page.call("Page.setFontSizes", {"fontSizes": {"standard": 24, "fixed": 20}})
        page.navigate(run.file_url)
        run.pages.append(page)
        page.wait_for("document.getElementById('Form1') && !document.getElementById('Form1')"
                      ".hidden && document.activeElement.id === 'Edit1'", what="the window")
        where = f"default font 24 px, {width} x {height}"
        predict_for(page, 0)
        # The text grows and the layout with it: the box as tall as its lines,
        # nothing sideways; the page may scroll down.
        fit = page.evaluate(FITTING)
        check(fit["scrollHeight"] <= fit["clientHeight"] + 1 and fit["pageWidth"] <= fit["width"],
              f"{where}: the box or the page is cramped: {fit}")
        check(abs(fit["memoFont"] - 24.75) < 0.01, f"{where}: the text is {fit['memoFont']} px")
        if width < 1000:
            check_phone_layout(page, where, width)
        else:
            form = rect_of(page, "Form1")
            check(abs(form[2] - WINDOW[0] * 2.25) <= 1, f"{where}: the window is {form[2]} wide")
        page.screenshot(os.path.join(run.artifacts, f"font-24-{width}.png"))
        run.finish(page)


DRAWN_SIZE = """(() => {
  // The size the caption of the first field is drawn at, from its width
  // against the same text at 200 px (no minimum is that big).
  const label = document.getElementById('Label1');
  const range = document.createRange();
  range.selectNodeContents(label);
  const drawn = range.getBoundingClientRect().width;
  const probe = document.createElement('span');
  probe.lang = 'th';
  probe.textContent = label.textContent;
  probe.style.cssText = 'position: absolute; white-space: nowrap; font: 200px Loma';
  document.body.append(probe);
  const wide = probe.getBoundingClientRect().width;
  probe.remove();
  return {drawn: 200 * drawn / wide, asked: parseFloat(getComputedStyle(label).fontSize)};
})()"""


def browser_with_minimum_font_size(engine, size):
    """A new browser of the engine with the user's minimum font size set."""
    if engine == "chromium":
        return cdp.Browser(preferences={"webkit": {"webprefs": {"minimum_font_size": size}}})
    return w3c.FirefoxBrowser(prefs={f"font.minimum-size.{group}": size
                                     for group in ("th", "x-western", "x-unicode")})


# (MiniBrowser takes no minimum font size among its settings.)
@case(engines=("chromium", "firefox"))
def a_minimum_font_size_grows_the_layout(run):
    # The user's minimum font size at 24 px, over text the page draws at
    # 16.5: the text is drawn at 24 px at least, as asked (nothing cramped
    # into a box made for less), and the layout grows with it.
    browser = browser_with_minimum_font_size(run.engine, 24)
    default_browser, run.browser = run.browser, browser
    try:
        for width, height in (DESKTOP_SIZE, (390, 844)):
            page = run.open(metrics_of(width, height))
            where = f"{run.engine}, minimum font size 24 px, {width} x {height}"
            predict_for(page, 0)
            size = page.evaluate(DRAWN_SIZE)
            check(size["drawn"] >= 23.5 and abs(size["drawn"] - size["asked"]) < 0.5,
                  f"{where}: the caption asks for {size['asked']:.1f} px and is drawn at "
                  f"{size['drawn']:.1f}")
            fit = page.evaluate(FITTING)
            check(fit["scrollHeight"] <= fit["clientHeight"] + 1 or width > 1000,
                  f"{where}: the box needs scrolling for paragraph 0")
            check(fit["pageWidth"] <= fit["width"], f"{where}: the page scrolls sideways")
            if width > 1000:
                check_designed_layout(page, where, scale=1.5 * size["asked"] / 16.5)
            else:
                check_phone_layout(page, where, fit["width"])
            page.screenshot(os.path.join(run.artifacts,
                                         f"minimum-font-{run.engine}-{width}x{height}.png"))
            run.finish(page)
    finally:
        for page in run.pages:
            page.close()
        run.pages.clear()
        run.browser = default_browser
        browser.close()


@case
def ctrl_with_a_letter_is_its_control_character_whatever_its_case(run):
    # Ctrl+M is Enter (13), which walks on from the first field: so is it
    # with Shift held, or with Caps Lock on (the key then gives "M" unshifted).
    page = run.open()
    for what, key, modifiers in (("Ctrl+M", "m", cdp.CTRL),
                                 ("Ctrl+Shift+M", "M", cdp.CTRL | cdp.SHIFT),
                                 ("Ctrl+M with Caps Lock on", "M", cdp.CTRL)):
        page.click("#Edit1")
        wait_focus(page, "Edit1")
        page.key("End")
        page.key("Home", cdp.SHIFT)
        page.type("Ann")
        page.key(key, modifiers)
        page.wait_for("document.activeElement.id === 'Edit2' || "
                      "document.getElementById('ErrorBox').open", what=f"{what} to act")
        s = state(page)
        check(s["focus"] == "Edit2" and not s["errorOpen"] and s["edit1"] == "Ann",
              f"{run.engine}: {what} in the first field: focus {s['focus']}, error box "
              f"{s['errorOpen']}, field {s['edit1']!r}")
    run.finish(page)


# WebKit keeps 524,288 characters of an <input>'s value.
FIELD_CAP = 524288
NAME_TOO_LONG = "ชื่อยาวเกินกว่าที่เบราว์เซอร์นี้เก็บในช่องได้ทั้งหมด จึงทำนายจากชื่อนี้ไม่ได้ ใส่ชื่อที่สั้นลง"

LENGTHS = """(() => ({edit1: document.getElementById('Edit1').value.length,
  memo: document.getElementById('Memo1').textContent,
  focus: document.activeElement.id, errorOpen: document.getElementById('ErrorBox').open}))()"""


def long_name():
    """A name past the cap whose love number its first 524,288 characters
    do not give."""
    for extra in range(1, 40):
        name = "b" * FIELD_CAP + "e" * extra
        if love_number(name, "x") != love_number(name[:FIELD_CAP], "x"):
            return name
    raise AssertionError("no long name gives another number cut")


@case
def a_name_of_any_length_gives_its_own_paragraph_or_says_it_cannot(run):
    name = long_name()
    if run.engine == "webkit":
        # WebKitGTK pastes with Ctrl+V alone (a refused character in a name
        # field) or its context menu, which WebDriver cannot reach: the name
        # goes in by the editing command a paste ends in, with the same
        # events, and the field cuts it as it cuts a paste.
        page = run.open()
        page.evaluate(f"document.execCommand('insertText', false, 'b'.repeat({FIELD_CAP}) + "
                      f"'e'.repeat({len(name) - FIELD_CAP}))")
        check_long_name(run, page, name)
        return
    # Copied from a text area of a page of its own with the keyboard, and
    # pasted into the first field with Shift+Insert (Ctrl+V is a refused
    # character in a name field).
    source = run.open_blank()
    source.evaluate(f"(() => {{ const t = document.createElement('textarea'); t.id = 'source'; "
                    f"t.value = 'b'.repeat({FIELD_CAP}) + 'e'.repeat({len(name) - FIELD_CAP}); "
                    f"document.body.append(t); }})()")
    source.click("#source")
    source.key("a", cdp.CTRL)
    source.key("c", cdp.CTRL)
    source.close()
    run.pages.remove(source)
    page = run.open()
    page.key("Insert", cdp.SHIFT)
    check_long_name(run, page, name)


def check_long_name(run, page, name):
    page.wait_for("document.getElementById('Edit1').value.length > 0", what="the pasted name")
    page.key("Enter")
    page.type("x")
    page.click("#BitBtn1")
    page.wait_for("document.getElementById('Memo1').textContent !== ''", what="the paragraph")
    shown = page.evaluate(LENGTHS)
    kept = shown["edit1"]
    # The whole name's paragraph, or where the page could not keep the name
    # whole (text that went into the field with no word of what it was), a
    # plain note: never the paragraph of the part the field kept.
    fault = paragraph_fault(shown["memo"], love_number(name, "x"))
    check(fault is None or (kept < len(name) and shown["memo"] == NAME_TOO_LONG),
          f"{run.engine}: a name of {len(name)} characters (the field keeps {kept}): the box "
          f"{fault}")
    print(f"     {run.engine}: the field keeps {kept} of the name's {len(name)} characters; "
          f"the box shows {'the note' if fault else 'its paragraph'}")
    # Edited, a name the field could not keep whole is no longer the name
    # given: the box says so instead of a paragraph; where the field kept it
    # all, the edited name has its own.
    page.click("#Edit1")
    page.key("End")
    page.key("Backspace")
    page.click("#BitBtn1")
    page.wait_for("document.getElementById('Memo1').textContent !== ''", what="the box")
    shown = page.evaluate(LENGTHS)
    if kept < len(name):
        check(shown["memo"] == NAME_TOO_LONG,
              f"{run.engine}: an edited cut name shows {shown['memo'][:40]!r}")
    else:
        fault = paragraph_fault(shown["memo"], love_number(name[:-1], "x"))
        check(fault is None, f"{run.engine}: the name edited, the box {fault}")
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


@devtools_case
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
    check(props.get("readonly") and props.get("multiline") and not props.get("live"),
          f"the prediction box: {props}")
    # What Predict says is spoken from a polite live region of its own.
    status = [n for n in nodes if n["role"] == "status"]
    check(len(status) == 1 and status[0]["props"].get("live") == "polite" and
          status[0]["props"].get("atomic"), f"the announcement region: {status}")
    # Both name fields described as the program's are.
    for caption in (CAPTIONS["Label1"], CAPTIONS["Label2"]):
        field = find("textbox", caption)[0]
        check(field["description"] == NAME_HINT, f"the field {caption!r} is described as "
              f"{field['description']!r}")
    check(page.evaluate("document.querySelector('h1').textContent") == TITLE, "no title")
    # The error box: a modal dialog titled Error that says why (in its
    # description, which a screen reader says once with the title as the
    # focus enters it; an alert dialog's text is read out twice more).
    page.type("5")
    page.wait_for("document.getElementById('ErrorBox').open", what="the error box")
    nodes = ax_nodes(page)
    dialogs = [n for n in nodes if n["role"] == "dialog"]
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
    parser.add_argument("--engine", choices=ENGINES, default="chromium")
    parser.add_argument("--page", required=True)
    parser.add_argument("--artifacts", required=True)
    parser.add_argument("-k", dest="only", help="run only the cases whose name holds this")
    args = parser.parse_args()
    os.makedirs(args.artifacts, exist_ok=True)
    engine = args.engine
    run = Run(args.page, args.artifacts, engine)
    print(f"{engine}: browser {run.browser.version['product']}", flush=True)
    return run_cases([f for f in CASES if engine in f.engines], run, args.only, engine)


if __name__ == "__main__":
    sys.exit(main())
