#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Puts the page together: love-predict.html, one file holding its script, the
core compiled to WebAssembly, the button glyphs and the Thai font, so that it
works opened from disk as well as from any web server, and asks for nothing.

    build_page.py --template T --script A.js [--script B.js ...] --core C.wasm
                  --paragraphs P.txt --font Loma.woff --pyftsubset PATH
                  --art DIR --output love-predict.html

The font is cut down to the characters the page can show: those of the page
itself and of the ten paragraphs (P.txt, printed by the core), and printable
ASCII for the names. The result's sizes are printed, and written beside it.
"""

import argparse
import base64
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "win32"))
import xpm2win  # noqa: E402  the artwork's one XPM reader and PNG writer

PLACEHOLDERS = ("@FONT_WOFF2@", "@ICON_PNG@", "@CLOSE_GLYPH_PNG@", "@PREDICT_GLYPH_PNG@",
                "@CORE_WASM@", "@SCRIPT@")


def glyph_png(path):
    """The normal image of a glyph strip (its left square), with the colour of
    its bottom-left pixel transparent, as the window draws it."""
    width, height, pixels = xpm2win.parse_xpm(path)
    side = min(width, height)
    transparent = pixels[side - 1][0]
    rows = []
    for y in range(side):
        row = []
        for x in range(side):
            rgb = pixels[y][x]
            row.append((0, 0, 0, 0) if rgb is None or rgb == transparent else (*rgb, 255))
        rows.append(row)
    return xpm2win.png(rows)


def icon_png(path):
    width, height, pixels = xpm2win.parse_xpm(path)
    if width != height:
        raise ValueError(f"{path}: the icon is not square")
    return xpm2win.png([[(0, 0, 0, 0) if rgb is None else (*rgb, 255) for rgb in row]
                        for row in pixels])


def subset_font(pyftsubset, font, characters):
    with tempfile.TemporaryDirectory() as work:
        text = os.path.join(work, "text.txt")
        out = os.path.join(work, "font.woff2")
        with open(text, "w", encoding="utf-8") as f:
            f.write("".join(sorted(characters)))
        subprocess.run([pyftsubset, font, f"--text-file={text}", "--flavor=woff2",
                        "--layout-features=*", "--name-IDs=0,1,2,3,4,5,6,13,14",
                        "--name-languages=*", f"--output-file={out}"],
                       check=True, stderr=subprocess.DEVNULL)
        with open(out, "rb") as f:
            return f.read()


def b64(data):
    return base64.b64encode(data).decode("ascii")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--template", required=True)
    parser.add_argument("--script", action="append", required=True)
    parser.add_argument("--core", required=True)
    parser.add_argument("--paragraphs", required=True)
    parser.add_argument("--font", required=True)
    parser.add_argument("--pyftsubset", required=True)
    parser.add_argument("--art", required=True)
    parser.add_argument("--output", required=True)
    args = parser.parse_args()

    with open(args.template, encoding="utf-8") as f:
        template = f.read()
    for placeholder in PLACEHOLDERS:
        if placeholder not in template:
            raise SystemExit(f"build_page: {args.template} has no {placeholder}")
    with open(args.paragraphs, encoding="utf-8") as f:
        paragraphs = f.read()
    if paragraphs.count("\n") != 10:
        raise SystemExit(f"build_page: {args.paragraphs} does not hold ten paragraphs")
    script = "".join(open(path, encoding="utf-8").read() for path in args.script)
    with open(args.core, "rb") as f:
        core = f.read()

    shown = set(template + paragraphs) | {chr(c) for c in range(0x20, 0x7F)}
    shown.discard("\n")
    # Shaping takes SARA AM apart into NIKHAHIT and SARA AA, and looks both up
    # by character: without NIKHAHIT in the font, the browser draws every ำ
    # with another font.
    if "\u0e33" in shown:
        shown |= {"\u0e4d", "\u0e32"}
    font = subset_font(args.pyftsubset, args.font, shown)

    page = template
    for placeholder, value in (
            ("@FONT_WOFF2@", b64(font)),
            ("@ICON_PNG@", b64(icon_png(os.path.join(args.art, "love-predict.xpm")))),
            ("@CLOSE_GLYPH_PNG@", b64(glyph_png(os.path.join(args.art, "close-glyph.xpm")))),
            ("@PREDICT_GLYPH_PNG@", b64(glyph_png(os.path.join(args.art, "predict-glyph.xpm")))),
            ("@CORE_WASM@", b64(core)),
            ("@SCRIPT@", script.strip())):
        page = page.replace(placeholder, value)
    data = page.encode("utf-8")
    with open(args.output, "wb") as f:
        f.write(data)

    sizes = (f"love-predict.html: {len(data)} bytes in all; core {len(core)} bytes "
             f"({len(b64(core))} as base64), script {len(script.encode('utf-8'))} bytes, "
             f"font {len(font)} bytes ({len(b64(font))} as base64), "
             f"{len([c for c in shown if ord(c) >= 0x80])} Thai characters\n")
    with open(args.output + ".sizes", "w", encoding="utf-8") as f:
        f.write(sizes)
    sys.stdout.write(sizes)


if __name__ == "__main__":
    main()
