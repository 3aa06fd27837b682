# SPDX-License-Identifier: MIT
"""The window at 200 % (QT_SCALE_FACTOR=2 on a 192-dpi screen) against 100 %
(96 dpi): the window and every control in it take exactly twice as many
pixels each way, their text grows with them, and no Thai mark of a caption,
of the prediction or of the error box is cut off.

    /usr/bin/python3 test_scaling.py PATH/TO/love-predict

It starts its own two private desktops (with-desktop.sh). Set
LOVE_SCREENSHOT_DIR to keep the screenshots it judges.
"""

import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
PROGRAM = os.environ.get("LOVE_PREDICT", "love-predict")
SCALES = {  # name: (with-desktop.sh options, program environment)
    "100%": (["--dpi", "96", "--size", "1024x768"], {}),
    "200%": (["--dpi", "192", "--size", "2048x1536"], {"QT_SCALE_FACTOR": "2"}),
}
INK = 160  # grey levels below this are drawn text, not background or anti-aliasing
PROBES = {}


# ---- run on a private desktop: drive the program and record what it shows

def probe(program, out_json, main_shot, box_shot, extra_env):
    import pyatspi  # only the probe needs the accessibility bus

    import desktop
    from desktop import type_text, wait_for

    def rect(node):
        e = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        return [e.x, e.y, e.width, e.height]

    def client_geometry(xid):
        info = subprocess.run(["xwininfo", "-id", xid], check=True, capture_output=True,
                              text=True).stdout
        values = dict(re.findall(r"^\s*(Absolute upper-left [XY]|Width|Height):\s*(-?\d+)",
                                 info, re.M))
        return [int(values[k]) for k in
                ("Absolute upper-left X", "Absolute upper-left Y", "Width", "Height")]

    def controls(window):
        found = {}
        for child in desktop.children(window):
            found[f"{desktop.role_words(desktop.role_of(child))} {child.name}"] = rect(child)
            if desktop.role_of(child) == pyatspi.ROLE_TEXT and child.name == "คำทำนาย":
                # The memo's viewport, where the paragraph is drawn.
                viewports = [rect(c) for c in desktop.children(child)
                             if desktop.role_of(c) == pyatspi.ROLE_FILLER and rect(c)[2] > 0]
                found["viewport คำทำนาย"] = max(viewports, key=lambda r: r[2] * r[3])
        return found

    app = desktop.App(program, extra_env=extra_env)
    try:
        # By keyboard: with Qt 6.4 the accessible extents are not in screen
        # pixels when scaled, so a click at them would miss.
        app.predict_by_keyboard("Somchai", "Malee")
        window = app.window()
        result = {"main": {"client": client_geometry(app.xid), "accessible": rect(window),
                           "controls": controls(window)}}
        subprocess.run(["import", "-window", "root", main_shot], check=True)

        type_text("7")
        box_xid = wait_for("the error box", app.error_box)
        alert = wait_for("its accessible window", lambda: next(
            (c for c in desktop.children(app.root)
             if desktop.role_of(c) == pyatspi.ROLE_ALERT), None))
        label = wait_for("its message", lambda: next(
            (c for c in desktop.children(alert) if c.name == desktop.ERROR_TEXT), None))
        wait_for("the box to be drawn", lambda: "active" in [
            pyatspi.stateToString(s) for s in alert.getState().getStates()])
        result["box"] = {"client": client_geometry(box_xid), "accessible": rect(alert),
                         "controls": {"label message": rect(label)}}
        subprocess.run(["import", "-window", "root", box_shot], check=True)
        with open(out_json, "w", encoding="utf-8") as out:
            json.dump(result, out)
    finally:
        app.stop()


# ---- judge what the two desktops showed

class Grey:
    """A screenshot in grey levels from 0 to 255."""

    def __init__(self, path):
        data = subprocess.run(["convert", path, "-colorspace", "Gray", "-depth", "8", "pgm:-"],
                              check=True, capture_output=True).stdout
        fields = re.match(rb"P5\s+(\d+)\s+(\d+)\s+(\d+)\s", data)
        self.width, self.height = int(fields[1]), int(fields[2])
        self.pixels = data[fields.end():]

    def at(self, x, y):
        return self.pixels[y * self.width + x]

    def ink_box(self, x, y, w, h):
        """Bounding box (x0, y0, x1, y1), inclusive, of the ink in a rectangle."""
        points = [(i, j) for j in range(y, y + h) for i in range(x, x + w)
                  if self.at(i, j) < INK]
        if not points:
            return None
        xs, ys = [p[0] for p in points], [p[1] for p in points]
        return min(xs), min(ys), max(xs), max(ys)


def on_screen(window, name):
    """A control's rectangle in screen pixels, from its accessible extents.

    The extents are taken relative to the window's own, and scaled by how
    many screen pixels the window spans per unit of its accessible size (2 at
    200 % with Qt 6.4, whose extents are in scaled units; 1 where they are in
    pixels)."""
    cx, cy, cw, ch = window["client"]
    ax, ay, aw, ah = window["accessible"]
    x, y, w, h = window["controls"][name]
    sx, sy = cw / aw, ch / ah
    return [round(cx + (x - ax) * sx), round(cy + (y - ay) * sy), round(w * sx), round(h * sy)]


def run_probes(work):
    for scale, (desktop_options, env) in SCALES.items():
        out = os.path.join(work, f"{scale}.json")
        shots = [os.path.join(work, f"{scale}-{what}.png") for what in ("main", "box")]
        subprocess.run([os.path.join(HERE, "with-desktop.sh"), *desktop_options, "--",
                        sys.executable, os.path.abspath(__file__), "--probe", PROGRAM, out,
                        *shots, json.dumps(env)], check=True)
        with open(out, encoding="utf-8") as f:
            PROBES[scale] = json.load(f)
        PROBES[scale]["shots"] = {"main": Grey(shots[0]), "box": Grey(shots[1])}
        keep = os.environ.get("LOVE_SCREENSHOT_DIR")
        if keep:
            os.makedirs(keep, exist_ok=True)
            for shot in shots:
                shutil.copy(shot, keep)


class ScalingTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.work = tempfile.TemporaryDirectory()
        run_probes(cls.work.name)

    @classmethod
    def tearDownClass(cls):
        cls.work.cleanup()

    def test_the_window_and_every_control_take_twice_the_pixels(self):
        for window in ("main", "box"):
            small, large = PROBES["100%"][window], PROBES["200%"][window]
            with self.subTest(window=window):
                self.assertEqual(large["client"][2:], [2 * v for v in small["client"][2:]])
                self.assertEqual(sorted(large["controls"]), sorted(small["controls"]))
            origin = {s: PROBES[s][window]["client"][:2] for s in SCALES}
            for name in small["controls"]:
                with self.subTest(window=window, control=name):
                    x, y, w, h = on_screen(small, name)
                    x0, y0 = origin["100%"]
                    lx, ly, lw, lh = on_screen(large, name)
                    lx0, ly0 = origin["200%"]
                    self.assertEqual([lx - lx0, ly - ly0, lw, lh],
                                     [2 * (x - x0), 2 * (y - y0), 2 * w, 2 * h])

    def test_no_mark_of_the_thai_text_is_cut_off(self):
        # A glyph cut by the edge of its box leaves ink on the edge; text that
        # fits stays clear of it. At 100 % a caption is exactly as wide as its
        # text's advance, so the last glyph may end on the last column: there
        # only the marks above and below the line are judged.
        for scale in SCALES:
            for window in ("main", "box"):
                probe_ = PROBES[scale][window]
                shot = PROBES[scale]["shots"][window]
                for name in probe_["controls"]:
                    if not name.startswith(("label ", "viewport ")):
                        continue
                    with self.subTest(scale=scale, control=name):
                        x, y, w, h = on_screen(probe_, name)
                        ink = shot.ink_box(x, y, w, h)
                        self.assertIsNotNone(ink, "no text drawn")
                        x0, y0, x1, y1 = ink
                        where = f"ink {ink} in {[x, y, w, h]}"
                        self.assertTrue(y < y0 and y1 < y + h - 1,
                                        "cut at the top or bottom: " + where)
                        if scale != "100%":
                            self.assertTrue(x < x0 and x1 < x + w - 1, "cut at a side: " + where)

    def test_the_text_grows_with_its_box(self):
        for window in ("main", "box"):
            for name in PROBES["100%"][window]["controls"]:
                if not name.startswith(("label ", "viewport ")):
                    continue
                with self.subTest(window=window, control=name):
                    sizes = []
                    for scale in SCALES:
                        x0, y0, x1, y1 = PROBES[scale]["shots"][window].ink_box(
                            *on_screen(PROBES[scale][window], name))
                        sizes.append((x1 - x0 + 1, y1 - y0 + 1))
                    (w, h), (lw, lh) = sizes
                    self.assertAlmostEqual(lw / w, 2, delta=0.2)
                    self.assertAlmostEqual(lh / h, 2, delta=0.2)


if __name__ == "__main__":
    if len(sys.argv) > 1 and sys.argv[1] == "--probe":
        sys.path.insert(0, HERE)
        program, out_json, main_shot, box_shot, env = sys.argv[2:7]
        probe(program, out_json, main_shot, box_shot, json.loads(env))
        sys.exit(0)
    if len(sys.argv) > 1 and not sys.argv[1].startswith("-"):
        PROGRAM = os.path.abspath(sys.argv.pop(1))
    unittest.main(verbosity=2)
