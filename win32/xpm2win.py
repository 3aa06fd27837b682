#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Turns the program's XPM artwork into the files a Windows resource script
takes: a palette BMP for a glyph strip, an ICO for the application icon.

    xpm2win.py bmp IN.xpm OUT.bmp
    xpm2win.py ico IN.xpm OUT.ico

The artwork is drawn once, as XPM, for both front ends. Pictures of up to 16
colours are written with 4 bits a pixel, as drawn. In an icon the XPM colour
"None" becomes the icon's transparent mask; a BMP has no mask (the glyphs name
their transparent colour instead), so "None" is an error there.
"""

import re
import struct
import sys


def parse_xpm(path):
    with open(path, encoding="ascii") as f:
        strings = re.findall(r'"((?:[^"\\]|\\.)*)"', f.read())
    if not strings:
        raise ValueError(f"{path}: no XPM data")
    fields = strings[0].split()
    width, height, ncolors, cpp = (int(v) for v in fields[:4])
    colors = {}
    for line in strings[1 : 1 + ncolors]:
        key, colour = line[:cpp], line[cpp:].split()
        if "c" not in colour:
            raise ValueError(f"{path}: colour {key!r} has no 'c' visual")
        value = colour[colour.index("c") + 1]
        colors[key] = None if value.lower() == "none" else parse_color(path, value)
    rows = strings[1 + ncolors : 1 + ncolors + height]
    if len(rows) != height:
        raise ValueError(f"{path}: {len(rows)} pixel rows, header says {height}")
    pixels = []
    for y, row in enumerate(rows):
        if len(row) != width * cpp:
            raise ValueError(f"{path}: row {y} is {len(row)} characters, not {width * cpp}")
        keys = [row[i : i + cpp] for i in range(0, len(row), cpp)]
        for key in keys:
            if key not in colors:
                raise ValueError(f"{path}: row {y} uses undefined colour {key!r}")
        pixels.append([colors[key] for key in keys])
    return width, height, pixels


def parse_color(path, value):
    m = re.fullmatch(r"#([0-9A-Fa-f]{6}|[0-9A-Fa-f]{3})", value)
    if not m:
        raise ValueError(f"{path}: colour {value!r} is not #RGB or #RRGGBB")
    digits = m.group(1)
    if len(digits) == 3:
        digits = "".join(d * 2 for d in digits)
    return tuple(int(digits[i : i + 2], 16) for i in (0, 2, 4))


def palette_of(pixels, extra=()):
    palette = list(extra)
    for row in pixels:
        for rgb in row:
            if rgb is not None and rgb not in palette:
                palette.append(rgb)
    if len(palette) > 16:
        raise ValueError(f"{len(palette)} colours; 16 at most fit 4 bits a pixel")
    return palette + [(0, 0, 0)] * (16 - len(palette))


def padded(row_bytes):
    return row_bytes + b"\0" * (-len(row_bytes) % 4)


def pack_4bpp(indices):
    if len(indices) % 2:
        indices = indices + [0]
    return bytes((indices[i] << 4) | indices[i + 1] for i in range(0, len(indices), 2))


def pack_1bpp(bits):
    out = bytearray()
    for i in range(0, len(bits), 8):
        chunk = bits[i : i + 8] + [0] * (8 - len(bits[i : i + 8]))
        out.append(sum(b << (7 - k) for k, b in enumerate(chunk)))
    return bytes(out)


def dib(width, height, pixels, palette, with_mask):
    """BITMAPINFOHEADER, palette and bottom-up rows (and the AND mask for an icon)."""
    index = {rgb: i for i, rgb in reversed(list(enumerate(palette)))}
    black = index[(0, 0, 0)] if with_mask else 0
    xor_rows, and_rows = [], []
    for row in reversed(pixels):
        xor_rows.append(padded(pack_4bpp([black if rgb is None else index[rgb] for rgb in row])))
        and_rows.append(padded(pack_1bpp([1 if rgb is None else 0 for rgb in row])))
    bits = b"".join(xor_rows) + (b"".join(and_rows) if with_mask else b"")
    header = struct.pack(
        "<IiiHHIIiiII",
        40,  # biSize
        width,
        height * 2 if with_mask else height,  # an icon's height counts both masks
        1,  # biPlanes
        4,  # biBitCount
        0,  # BI_RGB
        len(bits),
        0,
        0,
        16,  # biClrUsed
        0,
    )
    colors = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in palette)
    return header + colors, bits


def write_bmp(src, dst):
    width, height, pixels = parse_xpm(src)
    if any(rgb is None for row in pixels for rgb in row):
        raise ValueError(f"{src}: a BMP cannot hold the colour None")
    info, bits = dib(width, height, pixels, palette_of(pixels), with_mask=False)
    offset = 14 + len(info)
    with open(dst, "wb") as f:
        f.write(struct.pack("<2sIHHI", b"BM", offset + len(bits), 0, 0, offset))
        f.write(info + bits)


def write_ico(src, dst):
    width, height, pixels = parse_xpm(src)
    if width > 256 or height > 256:
        raise ValueError(f"{src}: an icon is at most 256 x 256")
    # Black goes first so that transparent pixels can use it in the colour mask.
    info, bits = dib(width, height, pixels, palette_of(pixels, [(0, 0, 0)]), with_mask=True)
    image = info + bits
    with open(dst, "wb") as f:
        f.write(struct.pack("<HHH", 0, 1, 1))
        f.write(struct.pack("<BBBBHHII", width % 256, height % 256, 16, 0, 1, 4, len(image), 22))
        f.write(image)


def main(argv):
    if len(argv) != 4 or argv[1] not in ("bmp", "ico"):
        print(__doc__.strip(), file=sys.stderr)
        return 2
    try:
        (write_bmp if argv[1] == "bmp" else write_ico)(argv[2], argv[3])
    except (OSError, ValueError) as e:
        print(f"xpm2win: {e}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
