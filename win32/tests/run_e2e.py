#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""End-to-end test of love-predict.exe under Wine on Xvfb.

Keys and clicks are real X events (xdotool); what the window then shows is read
back from outside by love-predict-probe.exe, which asks the window system for
the controls' texts, places, the focus and any error box. Screenshots are used
for what has no other record: that the glyphs, the error icon and the lines of
the prediction box show.

Every paragraph is typed for at 96 and 144 dpi with Tahoma mapped to Loma, at
96 dpi with Norasi and Garuda (one Wine prefix per font; a fresh program per
group of cases, and again after a case fails, so that one failure shows as
one failure and every case still runs), and at 96 dpi in a prefix with no mapping at all, whose
Tahoma has no Thai; one run types the typical use in a Thai locale, with
nothing done to the input method. The fonts the controls draw in and the
items of the context menus are read inside the program, by the probe's hook.

    run_e2e.py --exe love-predict.exe --probe love-predict-probe.exe [--artifacts DIR]

Prints one line per case and a closing "windows-e2e: N passed, N failed" line;
exits non-zero if any case failed.
"""

import argparse
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time
import traceback
import unicodedata

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                "..", "..", "tests", "e2e"))
from expected import RULED_JOINS, line_faults, paragraph_fault  # noqa: E402
from libthai import Thai  # noqa: E402

WINE = "/usr/lib/wine/wine64"
WINESERVER = "/usr/lib/wine/wineserver"
SCREEN = (1024, 768)

CAPTION = "โปรแกรมทำนายความรักจากชื่อ"
ERROR_TEXT = "กรุณาใส่ตัวอักษรภาษาอังกฤษเท่านั้น"
CLIPBOARD_TEXT = "Xyz"

# Client positions and sizes at 96 dpi, and the window's outer size.
OUTER_SIZE = (338, 324)
LAYOUT = {
    "Label1": (60, 27, 29, 14),
    "Label2": (48, 51, 41, 14),
    "Label3": (40, 83, 44, 14),
    "Memo1": (40, 104, 273, 177),
    "Edit1": (96, 24, 121, 22),
    "Edit2": (96, 48, 121, 22),
    "BitBtn2": (240, 48, 75, 25),
    "BitBtn1": (240, 24, 75, 25),
}
CAPTIONS = {"Label1": "ชื่อคุณ", "Label2": "ชื่อคนรัก", "Label3": "คำทำนาย", "BitBtn2": "ปิด", "BitBtn1": "ทำนาย"}
TAB_ORDER = ["Memo1", "Edit1", "Edit2", "BitBtn2", "BitBtn1"]
# What a Windows screen reader calls each control that takes the focus: an
# edit control has no text of its own to be named by, so it takes the text of
# the static control right before it in the window order; a button is named
# by its own text.
SCREEN_READER_NAMES = {"Memo1": "คำทำนาย", "Edit1": "ชื่อคุณ", "Edit2": "ชื่อคนรัก",
                       "BitBtn2": "ปิด", "BitBtn1": "ทำนาย"}
# Captions are sized to their text; each keeps one designed edge: the two
# beside the name fields end at 89, the one above the box starts at 40.
CAPTION_EDGES = {"Label1": ("right", 89), "Label2": ("right", 89), "Label3": ("left", 40)}

# The Thai fonts a Wine user maps Tahoma to; the first is the project's usual.
FONTS = ["Loma", "Norasi", "Garuda"]
# A prefix with no mapping: Wine's Tahoma has no Thai there, and of the faces
# fonts-thai-tlwg installs the window should pick Loma, the proportional
# sans-serif one with the lowest lines at 8 points.
UNMAPPED = "unmapped"
UNMAPPED_FACE = "Loma"

# The context menus' entries, as the Qt program has them in Thai ("&" before
# the access key; a separator is empty). Windows' edit keeps one level of
# undo, which undoes itself, so there is no redo entry.
NAME_FIELD_MENU = ["เลิกทำ(&U)", "", "ตัด(&T)", "คัดลอก(&C)", "วาง(&P)", "ลบ(&D)", "",
                   "เลือกทั้งหมด(&A)"]
READ_ONLY_MENU = ["คัดลอก(&C)", "", "เลือกทั้งหมด(&A)"]
# Paragraphs that need more lines than the box shows at the designed size
# however their lines break: with every rule given up (only the words kept
# whole hold), paragraph 0 still takes 10 lines of 18 px at 96 dpi in Loma
# (and 9 of 19 px in Garuda; 10 in the prefix with no mapping, which draws in
# Loma) in a box 173 px high. The scroll bar shows the
# rest; every other paragraph shows whole.
TOO_LONG_FOR_THE_BOX = {("Loma", 96): {0}, ("Garuda", 96): {0}, (UNMAPPED, 96): {0}}
# The grid the line breaks are measured over (--line-grid).
GRID_FONTS = ["Loma", "Garuda", "Norasi", "Kinnari"]
GRID_DPIS = [96, 120, 144, 168, 192]

# First names that give each love number with the second name "x", by the
# vowel weights a = 1, e = 5, i = 1, o = 2, u = 2; the opening words of each
# number's paragraph are the Qt end-to-end tests' own list.
LOVE_NUMBER_NAMES = ["b", "a", "o", "oa", "ou", "e", "ea", "eo", "eoa", "eou"]

# Colours of the artwork in resources/*.xpm.
OLIVE = (0x80, 0x80, 0x00)  # the glyphs' transparent background
PREDICT_GLYPH = {(0x00, 0xFF, 0x00), (0x00, 0x80, 0x00)}
CLOSE_GLYPH = {(0xFF, 0xFF, 0x00), (0x00, 0x80, 0x80)}
ICON = {(0xFF, 0x00, 0x00), (0x80, 0x00, 0x00)}

WS_THICKFRAME = 0x00040000
WS_MAXIMIZEBOX = 0x00010000
WS_VSCROLL = 0x00200000
WS_HSCROLL = 0x00100000
ES_MULTILINE = 0x0004
ES_READONLY = 0x0800
ES_AUTOHSCROLL = 0x0080
NO_LIMIT = 0x7FFFFFFE  # EM_SETLIMITTEXT 0 on a single-line edit
IDC_MEMO1 = 1001  # win32/resource.h
OBJID_CLIENT = -4
CHILDID_SELF = 0
VT_I4 = 3
POLITE = 1  # UI Automation's LiveSetting: Off 0, Polite 1, Assertive 2


class Failure(Exception):
    pass


def scale(value, dpi):
    # MulDiv rounding, as the program scales.
    return (value * dpi + 48) // 96


def check(condition, message):
    if not condition:
        raise Failure(message)


class Desktop:
    """Xvfb, a fresh Wine prefix and the commands that act on them."""

    def __init__(self, workdir, artifacts):
        self.workdir = workdir
        self.artifacts = artifacts
        self.prefix = os.path.join(workdir, "prefix")
        self.prefixes = {}
        self.dpis = {}  # prefix -> the DPI it is set to
        self.xvfb = None
        self.env = None

    def start(self):
        read_end, write_end = os.pipe()
        self.xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", f"{SCREEN[0]}x{SCREEN[1]}x24",
             "-nolisten", "tcp"],
            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        with os.fdopen(read_end) as f:
            display = f.readline().strip()
        check(display, "Xvfb did not start")
        self.env = dict(os.environ)
        self.env.update({
            "DISPLAY": f":{display}",
            "WINEPREFIX": self.prefix,
            "WINEARCH": "win64",
            "WINEDEBUG": "-all",
            # No Mono or Gecko installer prompts, no desktop menu entries.
            "WINEDLLOVERRIDES": "mscoree,mshtml=;winemenubuilder.exe=d",
        })
        self.boot_wine()
        self.prefixes[FONTS[0]] = self.prefix

    def boot_wine(self):
        # A cold Wine start can hang now and then: bound it, and try once more.
        for attempt in (1, 2):
            try:
                self.run([WINE, "wineboot", "--init"], timeout=120)
                self.run([WINESERVER, "-w"], timeout=60)
                break
            except (subprocess.TimeoutExpired, subprocess.CalledProcessError):
                self.kill_wine()
                shutil.rmtree(self.prefix, ignore_errors=True)
                if attempt == 2:
                    raise
        reg = os.path.join(self.workdir, "settings.reg")
        with open(reg, "w", encoding="ascii") as f:
            f.write("REGEDIT4\n\n"
                    # Wine draws the frame and caption itself: no window manager needed.
                    "[HKEY_CURRENT_USER\\Software\\Wine\\X11 Driver]\n"
                    "\"Managed\"=\"N\"\n\n"
                    # A crash ends the program at once, for the test to see,
                    # instead of waiting behind Wine's crash dialog.
                    "[HKEY_CURRENT_USER\\Software\\Wine\\WineDbg]\n"
                    "\"ShowCrashDialog\"=dword:00000000\n")
        self.run([WINE, "regedit", "/S", reg], timeout=60)
        self.replace_tahoma(FONTS[0])
        # The caption buttons are drawn with Marlett, which Debian installs out
        # of Wine's reach.
        marlett = "/usr/share/wine/fonts/marlett.ttf"
        fonts = os.path.join(self.prefix, "drive_c", "windows", "Fonts")
        if os.path.exists(marlett) and os.path.isdir(fonts):
            shutil.copy(marlett, fonts)
        self.run([WINESERVER, "-w"], timeout=60)

    def replace_tahoma(self, font):
        # Wine's UI font has no Thai, and a default prefix shows boxes: Wine
        # users map Tahoma to a Thai font, as the README says.
        self.run([WINE, "reg", "add", "HKCU\\Software\\Wine\\Fonts\\Replacements", "/v", "Tahoma",
                  "/t", "REG_SZ", "/d", font, "/f"], timeout=60)
        self.run([WINESERVER, "-w"], timeout=60)

    def use_font(self, font):
        """Switches to the prefix whose Tahoma is `font`, made once per font
        from a copy of the first prefix; UNMAPPED is one with no mapping, as
        Wine makes a prefix."""
        if font not in self.prefixes:
            self.run([WINESERVER, "-w"], timeout=60)
            prefix = os.path.join(self.workdir, f"prefix-{font}")
            subprocess.run(["cp", "-a", self.prefixes[FONTS[0]], prefix], check=True, timeout=120)
            self.dpis[prefix] = self.dpis.get(self.prefixes[FONTS[0]], 96)
            self.prefixes[font] = prefix
            self.env["WINEPREFIX"] = prefix
            if font == UNMAPPED:
                self.run([WINE, "reg", "delete", "HKCU\\Software\\Wine\\Fonts\\Replacements",
                          "/v", "Tahoma", "/f"], timeout=60)
                self.run([WINESERVER, "-w"], timeout=60)
            else:
                self.replace_tahoma(font)
        self.env["WINEPREFIX"] = self.prefixes[font]

    def use_locale(self, lang):
        """Runs what follows in `lang`, or in the caller's locale for None."""
        for name in ("LANG", "LC_ALL", "LOCPATH"):
            self.env.pop(name, None)
            if name in os.environ:
                self.env[name] = os.environ[name]
        if lang is None:
            return
        # The locale is compiled into the work folder, so that no system
        # locale has to be installed; it is the same locale a Thai user's
        # system has.
        locales = os.path.join(self.workdir, "locale")
        if not os.path.isdir(os.path.join(locales, lang)):
            os.makedirs(locales, exist_ok=True)
            base, charset = lang.split(".")
            subprocess.run(["localedef", "-i", base, "-f", charset, os.path.join(locales, lang)],
                           check=True, timeout=120, stdout=subprocess.DEVNULL)
        self.env.update({"LANG": lang, "LOCPATH": locales})
        self.env.pop("LC_ALL", None)

    def dpi(self):
        return self.dpis.get(self.env["WINEPREFIX"], 96)

    def set_dpi(self, dpi):
        self.dpis[self.env["WINEPREFIX"]] = dpi
        self.run([WINE, "reg", "add", "HKCU\\Control Panel\\Desktop", "/v", "LogPixels", "/t",
                  "REG_DWORD", "/d", str(dpi), "/f"], timeout=60)
        self.run([WINESERVER, "-w"], timeout=60)

    def run(self, argv, timeout, input_text=None):
        return subprocess.run(argv, env=self.env, timeout=timeout, check=True, text=True,
                              input=input_text, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)

    def xdotool(self, *args):
        self.run(["xdotool", *args], timeout=30)

    def keys(self, *names):
        self.xdotool("key", "--delay", "80", *names)

    def type(self, text):
        self.xdotool("type", "--delay", "80", text)

    def click(self, x, y):
        self.xdotool("mousemove", "--sync", str(x), str(y))
        self.xdotool("click", "1")

    def set_clipboard(self, text):
        # xclip stays behind to serve the selection until the X server goes.
        subprocess.Popen(["xclip", "-selection", "clipboard", "-loops", "0"], env=self.env,
                         stdin=subprocess.PIPE, stdout=subprocess.DEVNULL,
                         stderr=subprocess.DEVNULL).communicate(text.encode(), timeout=10)

    def screenshot(self, name):
        path = os.path.join(self.artifacts, name)
        self.run(["import", "-window", "root", path], timeout=30)
        return path

    def pixels(self, path, rect):
        """The set of colours inside rect (left, top, right, bottom) of a screenshot."""
        left, top, right, bottom = rect
        width, height = right - left, bottom - top
        raw = subprocess.run(["convert", path, "-crop", f"{width}x{height}+{left}+{top}",
                              "+repage", "-depth", "8", "rgb:-"],
                             check=True, stdout=subprocess.PIPE, timeout=30).stdout
        return {tuple(raw[i:i + 3]) for i in range(0, len(raw) - 2, 3)}

    def count(self, path, rect, colour):
        """How many pixels inside rect of a screenshot are of one colour."""
        left, top, right, bottom = rect
        raw = subprocess.run(["convert", path, "-crop", f"{right - left}x{bottom - top}+{left}+{top}",
                              "+repage", "-depth", "8", "rgb:-"],
                             check=True, stdout=subprocess.PIPE, timeout=30).stdout
        return sum(1 for i in range(0, len(raw) - 2, 3) if tuple(raw[i:i + 3]) == colour)

    def kill_wine(self):
        try:
            subprocess.run([WINESERVER, "-k"], env=self.env, timeout=30,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        except subprocess.TimeoutExpired:
            pass

    def stop(self):
        if self.env is not None:
            for prefix in self.prefixes.values():
                self.env["WINEPREFIX"] = prefix
                self.kill_wine()
        if self.xvfb is not None:
            self.xvfb.terminate()
            try:
                self.xvfb.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self.xvfb.kill()


class Program:
    """One run of love-predict.exe, read through the probe."""

    def __init__(self, desktop, exe, probe, face="Tahoma"):
        self.desktop = desktop
        self.exe = exe
        self.probe_exe = probe
        self.face = face  # the face the window is to draw in, for measuring captions
        self.process = None
        self.last = None

    def probe(self, *args):
        ended = []
        for _ in range(2 if args and args[0] in READ_ONLY_PROBES else 1):
            done = subprocess.run([WINE, self.probe_exe, *args], env=self.desktop.env, timeout=30,
                                  text=True, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
            if done.returncode == 0:
                return json.loads(done.stdout)
            # What Wine said is all there is to go on.
            said = "\n".join(done.stderr.strip().splitlines()[-20:]) or "nothing on stderr"
            ended.append(f"the probe's {' '.join(args)} ended with {done.returncode}: {said}")
            # Seen about once in ten runs of this stage on a loaded machine:
            # a reading probe ended with 1, which it never returns, and Wine
            # said nothing. One that only reads is asked once more, and said so.
            if len(ended) == 1 and args and args[0] in READ_ONLY_PROBES:
                print(f"note: {ended[-1]}; asking again", flush=True)
        raise Failure("; ".join(ended))

    def state(self):
        self.last = self.probe("state", self.face)
        return self.last

    def start(self):
        for attempt in (1, 2):
            self.process = subprocess.Popen([WINE, self.exe], env=self.desktop.env,
                                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            try:
                return self.wait_for(lambda s: s["window"] and s["window"]["visible"]
                                     and s["focus"] == "Edit1", "the window, focus in Edit1",
                                     timeout=60)
            except Failure:
                if attempt == 2:
                    raise
                self.process.kill()
                self.desktop.kill_wine()

    def wait_for(self, predicate, what, timeout=15):
        deadline = time.monotonic() + timeout
        state = None
        while True:
            try:
                # A read can fail while a window is coming or going; the next
                # one is taken as it comes.
                state = self.state()
                if predicate(state):
                    return state
            except (KeyError, TypeError, ValueError, subprocess.SubprocessError):
                pass
            if time.monotonic() > deadline:
                raise Failure(f"timed out waiting for {what}; last seen: {summary(state)}")
            time.sleep(0.1)

    def wait_focus(self, name):
        return self.wait_for(lambda s: s["focus"] == name, f"focus on {name}")

    def wait_exit(self, timeout=20):
        try:
            return self.process.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            raise Failure(f"the program did not end within {timeout} s") from None

    def stop(self):
        if self.process is not None and self.process.poll() is None:
            self.process.kill()
            self.process.wait(timeout=10)

    def centre(self, name):
        left, top, right, bottom = self.last["controls"][name]["screen"]
        return (left + right) // 2, (top + bottom) // 2


def read_at_rest(program, *args):
    """A probe run while no Wine program is. Under load such a start has
    failed with status 1 before the probe printed anything (most likely the
    idle wineserver exiting just then); the probe only reads, so it is
    started again."""
    for attempt in (1, 2, 3):
        try:
            return program.probe(*args)
        except subprocess.CalledProcessError:
            if attempt == 3:
                raise


def summary(state):
    if not state or not state.get("window"):
        return "no window"
    c = state["controls"]
    box = state["errorBox"]
    return (f"focus={state['focus']} Edit1={c['Edit1']['text']!r} Edit2={c['Edit2']['text']!r} "
            f"Memo1={c['Memo1']['text'][:24]!r} errorBox={box and box['title']!r}")


def texts(state):
    c = state["controls"]
    return c["Edit1"]["text"], c["Edit2"]["text"], c["Memo1"]["text"]


# ---------------------------------------------------------------------------
# The cases. Each runs on from where the one before in its group left the
# window; on a fresh program, from its `prepare` (below), or else from the
# window as it opens.

# Where a case starts when it gets a fresh program (the first of its group,
# or one after a case that failed): its `prepare` brings the window there.

def names_typed_to_predict(p, env):
    """Somchai and Malee typed, Enter after each: the state with the focus on Predict."""
    d = env["desktop"]
    d.type("Somchai")
    p.wait_for(lambda s: s["controls"]["Edit1"]["text"] == "Somchai", "Edit1 = Somchai")
    d.keys("Return")
    p.wait_focus("Edit2")
    d.type("Malee")
    d.keys("Return")
    return p.wait_focus("BitBtn1")


def from_a_prediction(p, env):
    """Somchai and Malee predicted: the paragraph for 6, the focus in Edit1."""
    names_typed_to_predict(p, env)
    env["desktop"].keys("Return")
    p.wait_for(lambda s: s["controls"]["Memo1"]["text"] == env["paragraph"][6] and
               s["focus"] == "Edit1", "the paragraph for 6")


def from_memo1(p, env):
    """The focus in Memo1, the boxes empty."""
    env["desktop"].keys("shift+Tab")
    p.wait_focus("Memo1")


def from_an_emptied_second_name(p, env):
    """The paragraph for 6 on show for Somchai, Edit2 emptied, the focus in Memo1."""
    d = env["desktop"]
    from_a_prediction(p, env)
    d.keys("Tab", "BackSpace")
    p.wait_for(lambda s: s["controls"]["Edit2"]["text"] == "", "Edit2 emptied")
    d.keys("shift+Tab", "shift+Tab")
    p.wait_focus("Memo1")


def case_start_layout(p, env):
    s = p.last
    w = s["window"]
    dpi = w["dpi"]
    check(dpi == env["dpi"], f"window DPI {dpi}, expected {env['dpi']}")
    check(w["title"] == CAPTION, f"caption {w['title']!r}")
    left, top, right, bottom = w["rect"]
    size = (right - left, bottom - top)
    check(size == (scale(OUTER_SIZE[0], dpi), scale(OUTER_SIZE[1], dpi)),
          f"outer size {size} (Memo1 at {s['controls']['Memo1']['rect']})")
    check_centred(w)
    check(w["style"] & WS_THICKFRAME and w["style"] & WS_MAXIMIZEBOX, "window is not resizable")
    for name, (x, y, cx, cy) in LAYOUT.items():
        if name in CAPTION_EDGES:
            continue
        expected = [scale(x, dpi), scale(y, dpi), scale(cx, dpi), scale(cy, dpi)]
        check(s["controls"][name]["rect"] == expected,
              f"{name} at {s['controls'][name]['rect']}, expected {expected}")
    check_captions(s, dpi)
    for name, caption in CAPTIONS.items():
        check(s["controls"][name]["text"] == caption, f"{name} says {s['controls'][name]['text']!r}")
    check(texts(s) == ("", "", ""), f"boxes not emptied at creation: {texts(s)}")
    check(s["tabOrder"] == TAB_ORDER, f"tab stops {s['tabOrder']}")
    memo = s["controls"]["Memo1"]["style"]
    check(memo & ES_MULTILINE and memo & ES_READONLY and memo & WS_VSCROLL
          and not memo & (WS_HSCROLL | ES_AUTOHSCROLL), f"Memo1 style {memo:#x}: not read-only, "
          "wrapping, with a vertical scroll bar only")
    for name in ("Edit1", "Edit2"):
        check(s["controls"][name]["limit"] == NO_LIMIT, f"{name} has a length limit")
    check(s["focus"] == "Edit1", f"focus on {s['focus']} at start")


def check_centred(w):
    left, top, right, bottom = w["rect"]
    ml, mt, mr, mb = w["monitor"]
    check(abs((left + right) - (ml + mr)) <= 1 and abs((top + bottom) - (mt + mb)) <= 1,
          f"window {w['rect']} not centred on the screen {w['monitor']}")


def check_captions(s, dpi):
    """Each caption is as wide and as high as its text in 8-point Tahoma at
    the window's DPI (measured by the probe), at its designed top, with its
    designed edge in place."""
    for name, (edge, at) in CAPTION_EDGES.items():
        control = s["controls"][name]
        left, top, width, height = control["rect"]
        text_width, text_height = control["textExtent"]
        check(text_width > 0, f"{name}: no text extent measured")
        check(text_width <= width <= text_width + 2,
              f"{name} is {width} px wide for a text of {text_width} px")
        check(height >= text_height, f"{name} is {height} px high for a text of {text_height} px")
        check(top == scale(LAYOUT[name][1], dpi), f"{name} top {top}")
        placed = left + width if edge == "right" else left
        check(placed == scale(at, dpi), f"{name}'s {edge} edge at {placed}, not {scale(at, dpi)}")


def case_artwork(p, env):
    shot = env["desktop"].screenshot(f"start-{env['dpi']}dpi.png")
    for name, colours in (("BitBtn1", PREDICT_GLYPH), ("BitBtn2", CLOSE_GLYPH)):
        seen = env["desktop"].pixels(shot, p.last["controls"][name]["screen"])
        check(colours <= seen, f"{name} does not show its glyph")
        # A background left opaque is a block of olive; the drawn door's
        # edge, half black and half yellow, can blend to a pixel or two of it.
        olive = env["desktop"].count(shot, p.last["controls"][name]["screen"], OLIVE)
        check(olive < scale(18, env["dpi"]), f"{name}'s glyph background is not transparent "
              f"({olive} olive pixels)")
    # The check mark's two greens: the pixel art has nothing between them, so
    # enlarged it shows none; drawn for the scale, its edges blend them.
    seen = env["desktop"].pixels(shot, p.last["controls"]["BitBtn1"]["screen"])
    blended = any(r < 0x30 and b < 0x30 and 0x90 <= g <= 0xF0 for r, g, b in seen)
    if env["dpi"] >= 144:
        check(blended, f"at {env['dpi']} dpi the check mark is the pixel art enlarged")
    else:
        check(not blended, f"at {env['dpi']} dpi the check mark is not the pixel art")
    left, top, right, _ = p.last["window"]["rect"]
    caption = (left, top, left + (right - left) // 3, top + scale(26, env["dpi"]))
    check(ICON & env["desktop"].pixels(shot, caption), "no application icon in the caption")


def check_fonts(controls, env, what, own=True):
    """Every control of a window (or of the error box) with text draws it
    with a glyph for each of its characters; the program's own, in the
    expected face at 8 points of the window's DPI."""
    for control in controls:
        font = control["font"]
        if font is None:
            continue
        label = f"{what} {control['class']} {control['text'][:12]!r}"
        check(font["missing"] == 0,
              f"{label}: {font['missing']} characters without a glyph in {font['given']}")
        if not own or not control["text"] and control["class"] == "Static":
            continue
        check(font["face"] == env["face"], f"{label} drawn in {font['face']}, not {env['face']}")
        check(font["height"] == -scale_points(8, env["dpi"]),
              f"{label}: font height {font['height']}")


def scale_points(points, dpi):
    return (points * dpi + 36) // 72  # MulDiv(points, dpi, 72)


def case_fonts(p, env):
    fonts = p.probe("fonts")
    check(fonts is not None, "the probe could not read the program's fonts")
    if env["face"] != "Tahoma":
        # The case this run is for: the system's Tahoma cannot show the Thai.
        check(fonts["tahomaMissing"] > 0, "the prefix's Tahoma has Thai; nothing is tried")
    check_fonts(fonts["controls"], env, "the window's")
    shot = env["desktop"].screenshot(f"fonts-{env['font']}-{env['dpi']}dpi.png")
    env["desktop"].pixels(shot, p.last["window"]["rect"])  # the picture is whole


def case_empty_names(p, env):
    d = env["desktop"]
    d.keys("Return")
    p.wait_focus("Edit2")
    d.keys("Return")
    p.wait_focus("BitBtn1")
    d.keys("Return")  # Predict with both names empty
    d.keys("Tab")  # processed after the Return, so its effect is seen by then
    s = p.wait_focus("Memo1")
    check(texts(s) == ("", "", ""), f"Predict with empty names changed {texts(s)}")
    check(s["errorBox"] is None, "a message came up")


def case_screen_reader_names(p, env):
    s = p.last
    order = s["zOrder"]
    check(sorted(order) == sorted(LAYOUT), f"the window's children are {order}")
    controls = s["controls"]
    for name, wanted in SCREEN_READER_NAMES.items():
        if controls[name]["class"].lower() == "edit":
            before = order[order.index(name) - 1] if order.index(name) > 0 else None
            found = (controls[before]["text"]
                     if before and controls[before]["class"].lower() == "static" else None)
        else:
            found = controls[name]["text"]
        check(found == wanted, f"a screen reader calls {name} {found!r}, not {wanted!r}"
              f" (window order {order})")


def case_tab_order(p, env):
    d = env["desktop"]
    for name in TAB_ORDER[1:] + TAB_ORDER[:1]:
        d.keys("Tab")
        p.wait_focus(name)
    d.keys("shift+Tab")
    p.wait_focus("BitBtn1")
    d.keys("shift+Tab")
    p.wait_focus("BitBtn2")
    # Escape on a button and in the read-only box neither closes the window
    # nor brings up a message.
    d.keys("Escape", "Tab")
    p.wait_focus("BitBtn1")
    d.keys("Tab", "Escape", "Tab")
    s = p.wait_focus("Edit1")
    check(p.process.poll() is None and s["errorBox"] is None, "Escape closed or complained")


def case_keyboard_walk(p, env):
    d = env["desktop"]
    s = names_typed_to_predict(p, env)
    check(s["controls"]["Edit2"]["text"] == "Malee", f"Edit2 = {s['controls']['Edit2']['text']!r}")
    check(s["controls"]["Memo1"]["text"] == "", "prediction shown before Predict")
    d.keys("Return")
    s = p.wait_for(lambda s: s["controls"]["Memo1"]["text"] == env["paragraph"][6],
                   "the paragraph for 6")
    s = p.wait_focus("Edit1")
    check(s["controls"]["Edit1"]["sel"] == [0, 7], f"Edit1 selection {s['controls']['Edit1']['sel']}")


def case_typing_clears(p, env):
    # Keystrokes in the second name leave the prediction; in the first they
    # clear it.
    d = env["desktop"]
    d.keys("Tab")
    s = p.wait_focus("Edit2")
    check(s["controls"]["Edit2"]["sel"] == [0, 5], "Tab did not select the second name")
    d.keys("End", "BackSpace")
    d.type("e")
    d.keys("shift+Tab")
    s = p.wait_focus("Edit1")
    check(texts(s) == ("Somchai", "Malee", env["paragraph"][6]),
          f"typing in Edit2 touched the prediction: {summary(s)}")
    d.keys("End", "BackSpace")
    s = p.wait_for(lambda s: s["controls"]["Edit1"]["text"] == "Somcha", "Backspace in Edit1")
    check(s["controls"]["Memo1"]["text"] == "", "a keystroke in Edit1 left the prediction")
    d.type("i")
    p.wait_for(lambda s: s["controls"]["Edit1"]["text"] == "Somchai", "Edit1 = Somchai")


def case_empty_second_name(p, env):
    d = env["desktop"]
    d.keys("Return", "Return", "Return")
    p.wait_for(lambda s: s["controls"]["Memo1"]["text"] == env["paragraph"][6] and
               s["focus"] == "Edit1", "the paragraph for 6 again")
    d.keys("Tab", "BackSpace")
    p.wait_for(lambda s: s["controls"]["Edit2"]["text"] == "", "Edit2 emptied")
    d.keys("Tab", "Tab")
    p.wait_focus("BitBtn1")
    d.keys("space")  # Predict, by the button's own key
    d.keys("Tab")
    s = p.wait_focus("Memo1")
    check(texts(s) == ("Somchai", "", env["paragraph"][6]),
          f"Predict with an empty second name changed something: {summary(s)}")


def case_empty_first_name(p, env):
    d = env["desktop"]
    d.keys("Tab", "Tab")
    p.wait_focus("Edit2")
    d.type("Malee")
    p.wait_for(lambda s: s["controls"]["Edit2"]["text"] == "Malee", "Edit2 = Malee")
    d.click(*p.centre("BitBtn1"))
    p.wait_for(lambda s: s["focus"] == "Edit1" and s["controls"]["Edit1"]["sel"] == [0, 7] and
               s["controls"]["Memo1"]["text"] == env["paragraph"][6], "a mouse click on Predict")
    # Delete is a key, not a character: it empties the field without a
    # key press, so the prediction stays.
    d.keys("Delete")
    p.wait_for(lambda s: s["controls"]["Edit1"]["text"] == "", "Edit1 emptied")
    d.click(*p.centre("BitBtn1"))
    p.wait_focus("BitBtn1")
    d.keys("Tab")
    s = p.wait_focus("Memo1")
    check(texts(s) == ("", "Malee", env["paragraph"][6]),
          f"Predict with an empty first name changed something: {summary(s)}")
    d.keys("Tab")
    p.wait_focus("Edit1")
    d.type("Somchai")
    d.keys("Return", "Return", "Return")
    p.wait_for(lambda s: s["controls"]["Memo1"]["text"] == env["paragraph"][6] and
               s["focus"] == "Edit1", "the paragraph for 6 once more")


def refused(field, keys, typed=None, needs_clipboard=False):
    """A refused character: the error box, then the field as it was."""

    def case(p, env):
        d = env["desktop"]
        if needs_clipboard:
            check(p.probe("clipboard") == CLIPBOARD_TEXT, "the clipboard has nothing to paste")
        if p.last["focus"] != field:
            d.keys("Tab" if field == "Edit2" else "shift+Tab")
            p.wait_focus(field)
        before = texts(p.last)
        if typed is not None:
            d.type(typed)
        else:
            d.keys(keys)
        s = p.wait_for(lambda s: s["errorBox"] is not None, "the error box", timeout=15)
        box = s["errorBox"]
        check(box["title"] == "Error", f"box title {box['title']!r}")
        check(box["texts"] == [ERROR_TEXT], f"box text {box['texts']}")
        check(box["buttons"] == ["OK"], f"box buttons {box['buttons']}")
        check(s["active"] == "Error" and not s["window"]["enabled"], "the box is not modal")
        if not env.get("icon_checked"):
            shot = d.screenshot("error-box.png")
            # The error icon is the red one (a warning is yellow, information blue).
            check(any(r > 180 and g < 90 and b < 90 for r, g, b in d.pixels(shot, box["iconRect"])),
                  "the box shows no error icon")
            env["icon_checked"] = True
        if not env.get("box_fonts_checked"):
            fonts = p.probe("fonts")
            check(fonts is not None and fonts["errorBox"], "the probe found no error box inside")
            # Where Tahoma shows Thai, the box is the system's own, in its
            # message font; else the program's, in the window's face.
            check_fonts(fonts["errorBox"], env, "the error box's", own=env["face"] != "Tahoma")
            d.screenshot(f"error-box-{env['font']}-{env['dpi']}dpi.png")
            env["box_fonts_checked"] = True
        xdotool_window = subprocess.run(["xdotool", "search", "--name", "^Error$"], env=d.env,
                                        stdout=subprocess.PIPE, text=True, timeout=30).stdout
        check(xdotool_window.strip(), "no X window named Error")
        d.keys("Return")
        s = p.wait_for(lambda s: s["errorBox"] is None and s["focus"] == field,
                       f"the box gone and the focus back in {field}")
        after = texts(s)
        name_index = 0 if field == "Edit1" else 1
        check(after[name_index] == before[name_index],
              f"{field} changed from {before[name_index]!r} to {after[name_index]!r}")
        if field == "Edit1":
            check(after[2] == "", "a refused key in Edit1 left the prediction")
        else:
            check(after[2] == before[2], "a refused key in Edit2 touched the prediction")
        check(p.process.poll() is None, "the program ended")

    # With a prediction on show, which only the first field's keys clear.
    case.prepare = from_a_prediction
    return case


def case_own_error_box_keys(p, env):
    # The program's own error box (where Tahoma has no Thai) takes every key
    # as a message box does: the keys that move the focus in a dialog leave
    # it on OK, the one button; the keys that close a message box close it.
    check(env["face"] != "Tahoma", "the system's own box is up here, not the program's")
    d = env["desktop"]
    if p.last["focus"] != "Edit2":
        d.keys("Tab")
        p.wait_focus("Edit2")
    before = p.state()["controls"]["Edit2"]["text"]

    def open_box():
        d.keys("5")
        p.wait_for(lambda s: s["errorBox"] is not None and s["focus"] == "Button",
                   "the error box, the focus on OK")

    def closed(how):
        s = p.wait_for(lambda s: s["errorBox"] is None and s["focus"] == "Edit2",
                       f"the error box closed by {how}")
        check(s["controls"]["Edit2"]["text"] == before, f"{how} changed Edit2")

    # Space clicks only a focused button: that it still closes the box shows
    # the key before it left the focus on OK.
    for key in ("Up", "Down", "Left", "Right", "Tab", "shift+Tab"):
        open_box()
        d.keys(key, "space")
        closed(f"{key} then Space (if it stays open, {key} moved the focus off OK)")
    # Alt+F4 is the window manager's too (openbox closes the window with it),
    # as on a user's desktop; either way the box gets the close command.
    for key in ("Return", "KP_Enter", "space", "Escape", "alt+F4"):
        open_box()
        d.keys(key)
        closed(key)
    check(p.process.poll() is None, "the program ended")


def case_live_region(p, env):
    # What a screen reader hears, watched inside the program (the probe's
    # hook): the prediction box is marked a polite live region once, at the
    # first prediction, and every prediction raises the live-region event,
    # with the paragraph in the box; typing raises none. The watch starts
    # before anything is predicted, on a program just started.
    d = env["desktop"]
    live = p.probe("live")
    check(live is not None and live["problem"] is None, f"the watch did not start: {live}")
    check(live["sets"] == [] and live["events"] == [], f"told a reader before a prediction: {live}")

    def wait_live(count, what):
        deadline = time.monotonic() + 15
        while True:
            live = p.probe("live")
            if len(live["events"]) >= count:
                return live
            check(time.monotonic() < deadline, f"no live-region event for {what}: {live}")
            time.sleep(0.1)

    six = env["paragraph"][6]
    names_typed_to_predict(p, env)
    d.keys("Return")
    p.wait_for(lambda s: s["controls"]["Memo1"]["text"] == six, "the paragraph for 6")
    wait_live(1, "the first prediction")
    # The same paragraph again, from a click on Predict.
    d.click(*p.centre("BitBtn1"))
    wait_live(2, "the same paragraph predicted again")
    # A letter typed in Edit1 empties the box; then Predict once more.
    d.keys("End")
    d.type("a")
    p.wait_for(lambda s: s["controls"]["Edit1"]["text"] == "Somchaia" and
               s["controls"]["Memo1"]["text"] == "", "Somchaia typed, the box emptied")
    d.click(*p.centre("BitBtn1"))
    other = p.wait_for(lambda s: s["controls"]["Memo1"]["text"] != "",
                       "the paragraph for Somchaia")["controls"]["Memo1"]["text"]
    live = wait_live(3, "the third prediction")
    memo = {"id": IDC_MEMO1, "object": OBJID_CLIENT, "child": CHILDID_SELF}
    check(live["events"] == [memo | {"text": text} for text in (six, six, other)],
          f"the events raised: {live['events']}")
    check(live["sets"] == [memo | {"property": "LiveSetting", "type": VT_I4, "value": POLITE}],
          f"the properties set: {live['sets']}")
    check(live["asked"] == 1 and live["created"] == 1,
          f"asked for the property service {live['asked']} times, made {live['created']}")


def case_live_region_without_service(p, env):
    # Where the system has no property service (before Windows 8, or one
    # without it), the program asks once and goes on as before, raising no
    # event: the watch makes the service's class refuse, as such a system
    # does. The event would be raised inside Predict, before the box is read
    # back from outside, so its absence is seen once the paragraph is.
    d = env["desktop"]
    live = p.probe("live-missing")
    check(live is not None and live["problem"] is None, f"the watch did not start: {live}")
    names_typed_to_predict(p, env)
    d.keys("Return")
    p.wait_for(lambda s: s["controls"]["Memo1"]["text"] == env["paragraph"][6] and
               s["focus"] == "Edit1", "the paragraph for 6")
    d.keys("End")
    d.type("a")
    p.wait_for(lambda s: s["controls"]["Edit1"]["text"] == "Somchaia" and
               s["controls"]["Memo1"]["text"] == "", "Somchaia typed, the box emptied")
    d.click(*p.centre("BitBtn1"))
    p.wait_for(lambda s: s["controls"]["Memo1"]["text"] in env["paragraph"].values(),
               "the paragraph for Somchaia")
    live = p.probe("live")
    check(live["asked"] == 1, f"asked for the missing service {live['asked']} times, not once")
    check(live["created"] == 0 and live["sets"] == [] and live["events"] == [],
          f"told a reader without the service: {live}")
    check(p.process.poll() is None, "the program ended")


def case_icons(p, env):
    # The caption and the task bar ask for 16 and 32 px at 96 dpi, scaled
    # with the DPI; the window's icons are those sizes.
    icons = p.probe("icons")
    dpi = env["dpi"]
    check(icons["small"] == [scale(16, dpi)] * 2 and icons["big"] == [scale(32, dpi)] * 2,
          f"at {dpi} dpi the window's icons are {icons}")


def case_surrogate_pair(p, env):
    # Wine's X keyboard cannot type a character beyond 16 bits, so its two
    # UTF-16 halves are posted as the keyboard driver would post them.
    d = env["desktop"]
    name = p.state()["controls"]["Edit1"]["text"]
    check(p.last["focus"] == "Edit1", f"focus on {p.last['focus']}")
    check(p.probe("chars", "Edit1", "d83d", "de00") is True, "could not post the characters")
    s = p.wait_for(lambda s: s["errorBox"] is not None, "the error box")
    check(s["errorBox"]["texts"] == [ERROR_TEXT], f"box text {s['errorBox']['texts']}")
    d.keys("Return")
    p.wait_for(lambda s: s["errorBox"] is None and s["focus"] == "Edit1", "the box gone")
    # A second box, for the pair's other half, would take the next key.
    d.keys("End")
    d.type("x")
    s = p.wait_for(lambda s: s["errorBox"] is not None or
                   s["controls"]["Edit1"]["text"] == name + "x", "the next letter typed")
    check(s["errorBox"] is None, "the pair brought up a second box")
    d.keys("BackSpace")
    p.wait_for(lambda s: s["controls"]["Edit1"]["text"] == name, "Edit1 restored")


def case_spaces(p, env):
    # Spaces are accepted anywhere, and two names of spaces alone are names.
    d = env["desktop"]
    d.keys("Tab")
    p.wait_focus("Edit2")
    d.keys("space")
    d.keys("shift+Tab")
    p.wait_focus("Edit1")
    d.keys("space", "Return")
    p.wait_for(lambda s: s["focus"] == "Edit2" and s["controls"]["Edit2"]["sel"] == [0, 1],
               "Enter in Edit1 moving to Edit2")
    d.keys("Return")
    p.wait_focus("BitBtn1")
    d.keys("space")  # the button's own key clicks it too
    s = p.wait_for(lambda s: s["controls"]["Memo1"]["text"] == env["paragraph"][0],
                   "the paragraph for 0")
    check(texts(s)[:2] == (" ", " "), f"names {texts(s)[:2]}")


def case_resize(p, env):
    before = {name: c["rect"] for name, c in p.state()["controls"].items()}
    left, top, right, bottom = p.last["window"]["rect"]
    for width, height in ((right - left + 160, bottom - top + 120), (right - left - 90, bottom - top - 80)):
        p.probe("resize", str(width), str(height))
        s = p.wait_for(lambda s: s["window"]["rect"][2] - s["window"]["rect"][0] == width,
                       f"the window {width} wide")
        after = {name: c["rect"] for name, c in s["controls"].items()}
        check(after == before, f"controls moved on resizing to {width}x{height}: {after}")
    p.probe("resize", str(right - left), str(bottom - top))


def open_menu(p, env, field, how):
    """Opens a text box's context menu: by a right click on it, the Menu key
    or Shift+F10; returns the menu as read inside the program."""
    d = env["desktop"]
    if how == "mouse":
        d.xdotool("mousemove", "--sync", *map(str, p.centre(field)))
        d.xdotool("click", "3")
    else:
        d.keys(how)
    deadline = time.monotonic() + 15
    while True:
        menu = p.probe("menu")
        if menu is not None and menu["items"]:
            break
        check(time.monotonic() < deadline, f"no menu came up for {how} in {field}")
        time.sleep(0.1)
    s = p.state()
    check(s["focus"] == field, f"the menu of {field} left the focus on {s['focus']}")
    return menu, s


def check_menu(menu, s, env, field, clipboard):
    """The entries, and each enabled as the system's edit menu enables it."""
    control = s["controls"][field]
    read_only = field == "Memo1"
    texts = [item["text"] for item in menu["items"]]
    check(texts == (READ_ONLY_MENU if read_only else NAME_FIELD_MENU),
          f"{field}'s menu holds {texts}")
    start, end = control["sel"]
    length = len(control["text"])
    enabled = {
        "เลิกทำ(&U)": control["canUndo"],
        "ตัด(&T)": start != end, "คัดลอก(&C)": start != end, "ลบ(&D)": start != end,
        "วาง(&P)": clipboard != "",
        "เลือกทั้งหมด(&A)": length != 0 and (start, end) != (0, length),
    }
    for item in menu["items"]:
        if item["separator"]:
            continue
        check(item["enabled"] == enabled[item["text"]],
              f"{field}: {item['text']} is {'en' if item['enabled'] else 'dis'}abled "
              f"(selection {control['sel']} of {length}, clipboard {clipboard!r})")
        # Where the system's menu font has no Thai, the program draws the
        # entries in the window's face; they are as high as its lines.
        check(item["ownerDraw"] == (env["face"] != "Tahoma"),
              f"{field}: {item['text']} drawn by {'the program' if item['ownerDraw'] else 'Wine'}")


def choose(p, env, menu, text, by_key=None):
    """Picks an entry with the mouse, or by its access key."""
    d = env["desktop"]
    if by_key:
        d.keys(by_key)
    else:
        item = next(i for i in menu["items"] if i["text"] == text)
        left, top, right, bottom = item["rect"]
        d.click((left + right) // 2, (top + bottom) // 2)
    deadline = time.monotonic() + 15
    while p.probe("menu") is not None:
        check(time.monotonic() < deadline, f"the menu stayed open after {text}")
        time.sleep(0.1)


def case_menus(p, env):
    d = env["desktop"]
    face_line = None
    d.click(*p.centre("Edit1"))
    p.wait_focus("Edit1")
    d.keys("End", "shift+Home", "BackSpace")
    d.type("Somchai")
    d.keys("shift+Home")
    s = p.wait_for(lambda s: s["controls"]["Edit1"]["sel"] == [0, 7], "Somchai selected")
    memo = s["controls"]["Memo1"]["text"]
    clipboard = p.probe("clipboard")

    # The mouse: a right click, then Cut with the mouse.
    menu, s = open_menu(p, env, "Edit1", "mouse")
    d.screenshot(f"menu-{env['font']}-{env['dpi']}dpi.png")
    check_menu(menu, s, env, "Edit1", clipboard)
    if env["face"] != "Tahoma":
        fonts = p.probe("fonts")
        face_line = next(c["font"]["lineHeight"] for c in fonts["controls"]
                         if c["class"] == "Edit")
        for item in menu["items"]:
            if not item["separator"]:
                check(item["rect"][3] - item["rect"][1] >= face_line,
                      f"{item['text']} is lower than a line of {env['face']}")
    choose(p, env, menu, "ตัด(&T)")
    s = p.wait_for(lambda s: s["controls"]["Edit1"]["text"] == "", "Cut from the menu")
    check(p.probe("clipboard") == "Somchai", "Cut put nothing on the clipboard")
    check(s["controls"]["Memo1"]["text"] == memo, "Cut from the menu touched the prediction")

    # The Menu key: the menu opens at the caret, inside the field; Paste by
    # its access key.
    menu, s = open_menu(p, env, "Edit1", "Menu")
    left, top, right, bottom = s["controls"]["Edit1"]["screen"]
    mx, my = menu["rect"][:2]
    check(left <= mx <= right and top <= my <= bottom + 2,
          f"the menu from the Menu key at {menu['rect'][:2]}, not at the caret in {left, top, right, bottom}")
    check_menu(menu, s, env, "Edit1", "Somchai")
    choose(p, env, menu, "วาง(&P)", by_key="p")
    p.wait_for(lambda s: s["controls"]["Edit1"]["text"] == "Somchai", "Paste from the menu")

    # Shift+F10: Select All; a right click: Delete; Shift+F10 again: Undo by
    # its access key brings the deleted text back.
    menu, s = open_menu(p, env, "Edit1", "shift+F10")
    check_menu(menu, s, env, "Edit1", "Somchai")
    choose(p, env, menu, "เลือกทั้งหมด(&A)")
    p.wait_for(lambda s: s["controls"]["Edit1"]["sel"] == [0, 7], "Select All from the menu")
    menu, s = open_menu(p, env, "Edit1", "mouse")
    check_menu(menu, s, env, "Edit1", "Somchai")
    choose(p, env, menu, "ลบ(&D)")
    p.wait_for(lambda s: s["controls"]["Edit1"]["text"] == "", "Delete from the menu")
    menu, s = open_menu(p, env, "Edit1", "shift+F10")
    check_menu(menu, s, env, "Edit1", "Somchai")
    choose(p, env, menu, "เลิกทำ(&U)", by_key="u")
    p.wait_for(lambda s: s["controls"]["Edit1"]["text"] == "Somchai", "Undo from the menu")

    # Select All and Delete by their access keys, from Shift+F10.
    d.keys("End")
    p.wait_for(lambda s: s["controls"]["Edit1"]["sel"] == [7, 7], "the caret at the end of Edit1")
    menu, s = open_menu(p, env, "Edit1", "shift+F10")
    check_menu(menu, s, env, "Edit1", "Somchai")
    choose(p, env, menu, "เลือกทั้งหมด(&A)", by_key="a")
    p.wait_for(lambda s: s["controls"]["Edit1"]["sel"] == [0, 7], "Select All by its key A")
    menu, s = open_menu(p, env, "Edit1", "shift+F10")
    check_menu(menu, s, env, "Edit1", "Somchai")
    choose(p, env, menu, "ลบ(&D)", by_key="d")
    p.wait_for(lambda s: s["controls"]["Edit1"]["text"] == "", "Delete by its key D")
    menu, s = open_menu(p, env, "Edit1", "shift+F10")
    choose(p, env, menu, "เลิกทำ(&U)", by_key="u")
    s = p.wait_for(lambda s: s["controls"]["Edit1"]["text"] == "Somchai", "Undo from the menu")

    # The read-only box: a right click gives it the focus; Copy is there
    # once something is selected. Typing in Edit1 emptied it: a prediction
    # first (Edit2 given a name where it has none).
    if not s["controls"]["Edit2"]["text"]:
        d.click(*p.centre("Edit2"))
        p.wait_focus("Edit2")
        d.type("x")
        p.wait_for(lambda s: s["controls"]["Edit2"]["text"] == "x", "Edit2 = x")
    d.click(*p.centre("BitBtn1"))
    memo = p.wait_for(lambda s: s["controls"]["Memo1"]["text"] != "",
                      "a prediction")["controls"]["Memo1"]["text"]
    menu, s = open_menu(p, env, "Memo1", "mouse")
    check_menu(menu, s, env, "Memo1", "Somchai")
    choose(p, env, menu, "เลือกทั้งหมด(&A)")
    p.wait_for(lambda s: s["controls"]["Memo1"]["sel"] == [0, len(memo)],
               "Select All in the prediction box")
    menu, s = open_menu(p, env, "Memo1", "shift+F10")
    check_menu(menu, s, env, "Memo1", "Somchai")
    choose(p, env, menu, "คัดลอก(&C)", by_key="c")
    deadline = time.monotonic() + 15
    while p.probe("clipboard") != memo:
        check(time.monotonic() < deadline, "Copy did not put the prediction on the clipboard")
        time.sleep(0.1)
    # Select All by its key A, from a selection cleared by Home.
    d.keys("ctrl+Home")
    p.wait_for(lambda s: s["controls"]["Memo1"]["sel"] == [0, 0],
               "the prediction box's selection cleared")
    menu, s = open_menu(p, env, "Memo1", "shift+F10")
    check_menu(menu, s, env, "Memo1", memo)
    choose(p, env, menu, "เลือกทั้งหมด(&A)", by_key="a")
    p.wait_for(lambda s: s["controls"]["Memo1"]["sel"] == [0, len(memo)],
               "Select All by its key A in the prediction box")
    d.click(*p.centre("Edit1"))
    p.wait_focus("Edit1")


def case_close_button(p, env):
    d = env["desktop"]
    env["desktop"].screenshot(f"prediction-{env['dpi']}dpi.png")
    at = TAB_ORDER.index(p.state()["focus"])
    while TAB_ORDER[at] != "BitBtn2":
        at = (at + 1) % len(TAB_ORDER)
        d.keys("Tab")
        p.wait_focus(TAB_ORDER[at])
    d.keys("Return")
    status = p.wait_exit()
    check(status == 0, f"exit status {status}")


def case_close_box(p, env):
    left, top, right, bottom = p.last["window"]["closeBox"]
    env["desktop"].click((left + right) // 2, (top + bottom) // 2)
    status = p.wait_exit()
    check(status == 0, f"exit status {status}")


def case_close_mouse(p, env):
    env["desktop"].click(*p.centre("BitBtn2"))
    status = p.wait_exit()
    check(status == 0, f"exit status {status}")


def ink_rows(path, rect):
    """For each pixel row inside rect (left, top, right, bottom) of a
    screenshot, whether it holds a pixel darker than mid-grey (text)."""
    left, top, right, bottom = rect
    width, height = right - left, bottom - top
    raw = subprocess.run(["convert", path, "-crop", f"{width}x{height}+{left}+{top}", "+repage",
                          "-colorspace", "gray", "-depth", "8", "gray:-"],
                         check=True, stdout=subprocess.PIPE, timeout=30).stdout
    return [any(v < 128 for v in raw[y * width:(y + 1) * width]) for y in range(height)]


def paragraph_case(number):
    """The paragraph for one love number, typed for as a user would: shown
    whole, the program alive, its lines adding up to it, none starting inside
    a word or with a combining mark, and ink on every line in view."""

    def case(p, env):
        d = env["desktop"]
        paragraph = env["paragraph"][number]
        s = type_for(p, env, number)
        check(s["window"]["dpi"] == env["dpi"], f"the window is at {s['window']['dpi']} dpi")
        memo = s["controls"]["Memo1"]
        text = memo["text"]
        # Judged by the tests' own opening and closing words, length and sum
        # (tests/e2e/expected.py), not by the program's text alone.
        fault = paragraph_fault(text, number)
        check(fault is None, f"shows {fault}")
        check(text == paragraph, f"paragraph {number} not held whole ({len(text)} of "
              f"{len(paragraph)} characters)")

        lines = memo["lines"]
        starts = [start for start, _, _ in lines]
        check(sum(length for _, length, _ in lines) == len(text) and
              starts == [sum(length for _, length, _ in lines[:k]) for k in range(len(lines))],
              f"the lines {[(a, b) for a, b, _ in lines]} do not add up to {len(text)} characters")
        words = env["thai"].word_starts(text)
        for start in starts[1:]:
            around = text[max(0, start - 6):start] + "|" + text[start:start + 6]
            check(unicodedata.category(text[start]) != "Mn",
                  f"a line starts with a combining mark: {around}")
            check(start in words, f"a line starts inside a word: {around}")
        faults = line_faults(text, starts, words)
        env.setdefault("line_faults", []).append(faults)
        if not env.get("measuring"):
            check(not faults["splits"], f"a listed word is split: {' '.join(faults['splits'])}")
            check(not faults["lone"], f"a short word alone on the last line: {faults['lone']}")

        # Ink on every line in view, and none below the text.
        shot = d.screenshot(f"paragraph-{env['font']}-{env['dpi']}dpi-{number}.png")
        left, top, right, bottom = memo["clientScreen"]
        rows = ink_rows(shot, (left, top, right, bottom))
        height = lines[1][2] - lines[0][2] if len(lines) > 1 else len(rows)
        in_view = [(y, y + height) for _, _, y in lines if 0 <= y and y + height <= len(rows)]
        inked = [any(rows[y:end]) for y, end in in_view]
        check(in_view and all(inked),
              f"{inked.count(True)} of the {len(in_view)} lines in view show ink")
        if not env.get("measuring"):
            # Whole in the box as designed; no typesetter's rule gives way but
            # the mildest (a line that begins with ก็), and that only where
            # the paragraph would not show whole otherwise.
            whole = len(in_view) == len(lines)
            # Where the mapping does not hold (Wine 10), the box draws as in
            # a prefix with no mapping.
            drawn_in = UNMAPPED if env["face"] == UNMAPPED_FACE else env["font"]
            check(whole or number in TOO_LONG_FOR_THE_BOX.get((drawn_in, env["dpi"]), ()),
                  f"paragraph {number} shows {len(in_view)} of its {len(lines)} lines")
            broken = {rule: where for rule, where in faults["ruled"].items()
                      if rule != "subject-ko" or not whole}
            check(not broken, f"paragraph {number} breaks the rules {broken}")
        below = in_view[-1][1]
        if len(in_view) == len(lines) and below < len(rows):
            check(not any(rows[below:]), "ink below the last line")
        if env["face"] != "Tahoma":
            # The box's own font, read inside the program, has every
            # character of the paragraph.
            fonts = p.probe("fonts")
            box = [c for c in fonts["controls"] if c["text"] == paragraph]
            check(box, "the probe did not find the paragraph inside the program")
            check_fonts(box, env, "the prediction box's")
        env.setdefault("figures", []).append(
            f"{env['font']} {env['dpi']} dpi, paragraph {number}: {len(lines)} lines, "
            f"{len(in_view)} in view, {len(faults['weak'])} weak breaks"
            + "".join(f", {kind} {' '.join(where)}" for kind, where in faults.items() if where))
        env.setdefault("line_counts", []).append(len(lines))

    return case


def type_for(p, env, number):
    """Types the names for a love number and presses Predict; returns the
    state once the box shows something, failing if the program ended."""
    d = env["desktop"]
    if p.last["focus"] != "Edit1":
        d.click(*p.centre("Edit1"))
        p.wait_focus("Edit1")
    d.type(LOVE_NUMBER_NAMES[number])
    d.keys("Return")
    p.wait_focus("Edit2")
    d.type("x")
    d.keys("Return")
    p.wait_focus("BitBtn1")
    d.keys("Return")
    try:
        return p.wait_for(lambda s: s["controls"]["Memo1"]["text"] != "" and s["focus"] == "Edit1",
                          f"the paragraph for {number}")
    finally:
        check(p.process.poll() is None, f"the program ended (status {p.process.poll()}) "
              f"showing the paragraph for {number}")


def case_narrow_box(p, env):
    # Boxes too narrow for the longest words: the lines still start at a
    # cluster, and the program lives. The window never makes the box this
    # narrow; the probe does, as another program could.
    width, height = p.last["controls"]["Memo1"]["rect"][2:]
    try:
        for narrow, number in ((50, 7), (70, 0)):
            check(p.probe("resize-control", "Memo1", str(narrow), str(height)) is True,
                  "could not resize the box")
            s = type_for(p, env, number)
            env["desktop"].screenshot(f"narrow-{narrow}px.png")
            text = s["controls"]["Memo1"]["text"]
            check(text == env["paragraph"][number], f"paragraph {number} not held whole")
            lines = s["controls"]["Memo1"]["lines"]
            check(sum(length for _, length, _ in lines) == len(text), "the lines do not add up")
            cells = env["thai"].cell_starts(text)
            for start, _, _ in lines[1:]:
                around = text[max(0, start - 4):start] + "|" + text[start:start + 4]
                check(start in cells and unicodedata.category(text[start]) != "Mn",
                      f"at {narrow} px a line starts inside a cluster: {around}")
    finally:
        if p.process.poll() is None:
            p.probe("resize-control", "Memo1", str(width), str(height))



case_tab_order.prepare = from_memo1
case_typing_clears.prepare = from_a_prediction
case_empty_second_name.prepare = from_a_prediction
case_empty_first_name.prepare = from_an_emptied_second_name
case_surrogate_pair.prepare = from_a_prediction


def grid(font, dpi):
    return [(f"{font} at {dpi} dpi: paragraph {n} whole, wrapped at words, no crash",
             paragraph_case(n)) for n in range(10)]


RUNS = [
    # (font, DPI, locale, groups of cases); a locale of None is the caller's.
    ("Loma", 96, None, [
        [
            ("starts centred with the designed layout, empty boxes, focus in Edit1", case_start_layout),
            ("the window draws in Tahoma, which has Thai here", case_fonts),
            ("shows the glyphs with a transparent background and the icon", case_artwork),
            ("Predict with both names empty does nothing", case_empty_names),
            ("each caption comes right before its box in the window order, and the buttons"
             " say what they do", case_screen_reader_names),
            ("Tab visits Memo1, Edit1, Edit2, Close, Predict; Escape closes nothing", case_tab_order),
            ("the window's icons are the sizes for 96 dpi", case_icons),
        ], [
            ("each prediction, the same one too, is a live-region event a screen reader speaks;"
             " typing raises none", case_live_region),
        ], [
            ("where the system has no property service, Predict works as before and raises no"
             " live-region event", case_live_region_without_service),
        ], [
            ("Somchai, Enter, Malee, Enter, Enter shows the paragraph for 6", case_keyboard_walk),
            ("a keystroke in Edit1 clears the prediction, in Edit2 it does not", case_typing_clears),
            ("Predict with the second name empty keeps the prediction", case_empty_second_name),
            ("mouse click on Predict; with the first name empty it does nothing", case_empty_first_name),
        ], [
            ("a digit in Edit2 is refused with the error box", refused("Edit2", "5")),
            ("a Thai letter in Edit2 is refused with the error box", refused("Edit2", None, typed="ก")),
            ("Escape in Edit2 is refused and closes nothing", refused("Edit2", "Escape")),
            ("Ctrl+V in Edit2 is refused and pastes nothing", refused("Edit2", "ctrl+v", needs_clipboard=True)),
            ("a digit in Edit1 is refused and clears the prediction", refused("Edit1", "1")),
            ("a Thai letter in Edit1 is refused with the error box", refused("Edit1", None, typed="ข")),
            ("Ctrl+V in Edit1 is refused and pastes nothing", refused("Edit1", "ctrl+v", needs_clipboard=True)),
            ("Ctrl+X in Edit1 is refused and cuts nothing", refused("Edit1", "ctrl+x")),
            ("Ctrl+C in Edit1 is refused", refused("Edit1", "ctrl+c")),
            ("a character beyond 16 bits is refused with one box, not one per half",
             case_surrogate_pair),
        ], [
            ("two names of spaces show the paragraph for 0 (Space on Predict)", case_spaces),
            ("resizing the window leaves every control in place", case_resize),
            ("the text boxes' menus are Thai, from the mouse, the Menu key and Shift+F10",
             case_menus),
            ("Enter on the focused Close button ends the program with status 0", case_close_button),
        ],
    ]),
    ("Loma", 96, None, [grid("Loma", 96) + [
        ("a box too narrow for a word still breaks between clusters, without a crash",
         case_narrow_box),
        ("the caption's close box ends the program with status 0", case_close_box),
    ]]),
    ("Loma", 96, "th_TH.UTF-8", [[
        ("in a Thai locale, Somchai, Enter, Malee, Enter, Enter shows the paragraph for 6",
         case_keyboard_walk),
    ]]),
    ("Loma", 144, None, [[
        ("at 144 dpi the window and its controls scale by 1.5", case_start_layout),
        ("at 144 dpi the glyphs and the icon show", case_artwork),
        ("the window's icons are the sizes for 144 dpi", case_icons),
    ], grid("Loma", 144) + [
        ("a mouse click on Close ends the program with status 0", case_close_mouse),
    ]]),
    ("Loma", 192, None, [[
        ("at 192 dpi the window and its controls scale by 2", case_start_layout),
        ("at 192 dpi the glyphs are drawn for the scale, and the icon shows", case_artwork),
        ("the window's icons are the sizes for 192 dpi", case_icons),
        ("at 192 dpi a mouse click on Close ends the program with status 0", case_close_mouse),
    ]]),
    ("Norasi", 96, None, [grid("Norasi", 96)]),
    ("Garuda", 96, None, [grid("Garuda", 96)]),
    (UNMAPPED, 96, None, [[
        ("with no font mapping, the window draws in a face that has Thai", case_fonts),
        ("with no font mapping, the designed layout", case_start_layout),
        ("with no font mapping, a refused digit brings up the error box in Thai",
         refused("Edit2", "5")),
        ("the program's own error box keeps the focus on OK for the arrows and Tab, and"
         " Enter, keypad Enter, Space, Escape and Alt+F4 close it", case_own_error_box_keys),
    ], grid(UNMAPPED, 96) + [
        ("with no font mapping, the text boxes' menus are Thai", case_menus),
        ("with no font mapping, the Close button ends the program", case_close_mouse),
    ]]),
]


HOOKS_TEST = "love-predict-hooks-test.exe"  # built beside the probe
# The probe's commands that read the program and change nothing in it.
READ_ONLY_PROBES = ("state", "text", "fonts", "icons", "missing")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--exe", required=True)
    parser.add_argument("--probe", required=True)
    parser.add_argument("--artifacts", default=None, help="where screenshots are kept")
    parser.add_argument("--run", type=int, action="append",
                        help="run only these of the runs (0-based, repeatable)")
    parser.add_argument("--line-grid", action="store_true",
                        help="instead, only the paragraphs with each of the grid's fonts at each "
                        "of its DPIs, and the line-break figures over them")
    args = parser.parse_args()
    runs = RUNS
    if args.line_grid:
        runs = [(font, dpi, None, [grid(font, dpi)]) for font in GRID_FONTS for dpi in GRID_DPIS]
    exe, probe = os.path.abspath(args.exe), os.path.abspath(args.probe)

    passed = failed = 0
    workdir = tempfile.mkdtemp(prefix="love-predict-wine-")
    artifacts = os.path.abspath(args.artifacts or workdir)
    os.makedirs(artifacts, exist_ok=True)
    desktop = Desktop(workdir, artifacts)
    figures = []
    line_figures = []
    grand = {}
    grand_ruled = {}
    ruled_places = set()
    try:
        started = time.monotonic()
        desktop.start()
        print(f"wine prefix ready in {time.monotonic() - started:.1f} s", flush=True)
        if not args.line_grid:
            # The controls' hook chain, on a window of its own: a line per case.
            hooks = subprocess.run([WINE, os.path.join(os.path.dirname(probe), HOOKS_TEST)],
                                   env=desktop.env, timeout=60, text=True,
                                   stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
            lines = hooks.stdout.splitlines()
            for line in lines:
                if line.startswith("ok "):
                    print(f"ok   the hook chain: {line[3:]}", flush=True)
                    passed += 1
                else:
                    print(f"FAIL the hook chain: {line.removeprefix('FAIL ')}", flush=True)
                    failed += 1
            if hooks.returncode != 0 and not any(line.startswith("FAIL") for line in lines):
                print(f"FAIL the hook chain: the test ended with {hooks.returncode} after "
                      f"{len(lines)} cases", flush=True)
                failed += 1
        probe_program = Program(desktop, exe, probe)
        paragraph = {n: read_at_rest(probe_program, "text", str(n)) for n in range(10)}
        desktop.set_clipboard(CLIPBOARD_TEXT)
        thai = Thai()
        for index, (font, dpi, lang, groups) in enumerate(runs):
            if args.run and index not in args.run:
                continue
            desktop.use_font(font)
            desktop.use_locale(lang)
            if desktop.dpi() != dpi:
                desktop.set_dpi(dpi)
            env = {"desktop": desktop, "dpi": dpi, "font": font, "paragraph": paragraph,
                   "thai": thai, "measuring": args.line_grid}
            face = UNMAPPED_FACE if font == UNMAPPED else "Tahoma"
            if face == "Tahoma" and read_at_rest(probe_program, "missing", "Tahoma") > 0:
                # Wine 10 finds its own Tahoma, which has no Thai, and then
                # ignores the mapping: this prefix is one with no mapping in
                # effect, and the window must do what it does there.
                print(f"note: this Wine keeps its own Tahoma over the mapping to {font}; "
                      "expecting what a prefix with no mapping shows", flush=True)
                face = UNMAPPED_FACE
            env["face"] = face
            for group in groups:
                # A fresh program per group, and again after a case fails or
                # the program ends, so that every case runs and reports.
                program = None
                for title, case in group:
                    try:
                        if program is None or program.process.poll() is not None:
                            if program is not None:
                                program.stop()
                            program = Program(desktop, exe, probe, face)
                            try:
                                program.start()
                                # On a fresh program a case starts from its
                                # own set-up, not from the case before.
                                getattr(case, "prepare", lambda p, env: None)(program, env)
                            except Exception as e:
                                raise Failure(f"before the case: {e}") from e
                        case(program, env)
                        print(f"ok   {title}", flush=True)
                        passed += 1
                    except Exception as e:
                        detail = str(e) if isinstance(e, Failure) else traceback.format_exc().strip()
                        print(f"FAIL {title}: {detail}", flush=True)
                        failed += 1
                        try:
                            desktop.screenshot(f"failure-{passed + failed}.png")
                        except Exception:
                            pass
                        program.stop()
                        program = None
                if program is not None:
                    program.stop()
            figures += env.get("figures", [])
            if env.get("line_faults"):
                tally = {kind: sum(len(f[kind]) for f in env["line_faults"])
                         for kind in ("splits", "lone", "weak")}
                ruled = {rule: sum(len(f["ruled"].get(rule, [])) for f in env["line_faults"])
                         for rule in RULED_JOINS}
                grand = {kind: grand.get(kind, 0) + n for kind, n in tally.items()} | {
                    "shown": grand.get("shown", 0) + len(env["line_faults"]),
                    "lines": grand.get("lines", 0) + sum(env.get("line_counts", []))}
                grand_ruled = {rule: grand_ruled.get(rule, 0) + n for rule, n in ruled.items()}
                line_figures.append(
                    f"{font} {dpi} dpi: {len(env['line_faults'])} paragraphs, "
                    f"{tally['splits']} split words, {tally['lone']} lone short last words, "
                    f"{tally['weak']} weak breaks, {sum(ruled.values())} ruled breaks "
                    f"({', '.join(f'{rule} {n}' for rule, n in ruled.items())})")
                for faults in env["line_faults"]:
                    for rule, where in faults["ruled"].items():
                        ruled_places.update(f"{rule}: {w}" for w in where)
    finally:
        desktop.stop()
        for prefix in desktop.prefixes.values():
            shutil.rmtree(prefix, ignore_errors=True)
        if artifacts != workdir:
            shutil.rmtree(workdir, ignore_errors=True)
    for figure in figures:
        print(f"     {figure}")
    for figure in line_figures:
        print(f"line-break figures: {figure}")
    if grand:
        print(f"line-break figures in all: {grand['shown']} paragraphs shown, {grand['lines']} "
              f"lines, {grand['splits']} split words, {grand['lone']} lone short last words, "
              f"{grand['weak']} weak breaks, {sum(grand_ruled.values())} ruled breaks "
              f"({', '.join(f'{rule} {n}' for rule, n in grand_ruled.items())})")
        for place in sorted(ruled_places):
            print(f"line-break figures: a rule broken at {place}")
    print(f"screenshots in {artifacts}")
    print(f"windows-e2e: {passed} passed, {failed} failed")
    return 0 if failed == 0 and passed > 0 else 1


if __name__ == "__main__":
    sys.exit(main())
