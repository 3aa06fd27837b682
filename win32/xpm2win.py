#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Turns the program's XPM artwork into the files a Windows resource script
takes: a palette BMP for a glyph strip, an ICO for the application icon.

    xpm2win.py bmp IN.xpm OUT.bmp
    xpm2win.py ico IN.xpm OUT.ico [SIZE=RENDER.png ...]

The pixel artwork is drawn once, as XPM, for both front ends. Pictures of up to 16
colours are written with 4 bits a pixel, as drawn. In an icon the XPM colour
"None" becomes the icon's transparent mask; a BMP has no mask (the glyphs name
their transparent colour instead), so "None" is an error there.

An icon holds the picture as drawn (16 colours, the size of the artwork) and,
for every size Windows asks for in its shell, caption and task bars (at 100
to 200 % scale), 16, 20, 24, 32, 40, 48, 64 and 256 px images with 32 bits a
pixel, each stored as a PNG (Windows reads PNG images in an icon since Vista, at any size; a 32-bit DIB is four to eight
times larger). Each pixel of those is
the area-weighted mean of the artwork pixels it covers (a box filter, in
premultiplied alpha), so whole multiples stay crisp blocks and other sizes
keep an even outline. A size given as SIZE=RENDER.png takes that picture
instead: the vector drawing rendered at that size (8-bit RGBA PNG), for the
sizes where an enlarged 32 px picture would look blocky. Nothing in the output depends on the time or the
machine, so two builds give the same bytes.
"""

import re
import struct
import sys
import zlib

ICON_SIZES = (16, 20, 24, 32, 40, 48, 64, 256)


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


def resample(width, height, pixels, size):
    """The picture at size x size as rows of (r, g, b, a), 0-255 each."""
    out = []
    for oy in range(size):
        y0, y1 = oy * height / size, (oy + 1) * height / size
        row = []
        for ox in range(size):
            x0, x1 = ox * width / size, (ox + 1) * width / size
            total = [0.0, 0.0, 0.0, 0.0]
            for sy in range(int(y0), min(height, int(-(-y1 // 1)))):
                wy = min(y1, sy + 1) - max(y0, sy)
                for sx in range(int(x0), min(width, int(-(-x1 // 1)))):
                    wx = min(x1, sx + 1) - max(x0, sx)
                    rgb = pixels[sy][sx]
                    if rgb is not None and wx > 0 and wy > 0:
                        w = wx * wy
                        total[0] += rgb[0] * w
                        total[1] += rgb[1] * w
                        total[2] += rgb[2] * w
                        total[3] += w
            area = (x1 - x0) * (y1 - y0)
            alpha = total[3] / area
            if total[3] > 0:
                rgb = tuple(round(c / total[3]) for c in total[:3])
            else:
                rgb = (0, 0, 0)
            row.append(rgb + (round(alpha * 255),))
        out.append(row)
    return out


def png(rows):
    """A PNG of RGBA rows, with no chunk that would vary between builds. The
    rows are either all unfiltered (best for flat pixel art) or each takes the
    filter whose bytes sum smallest as signed values (best for a drawing's
    smooth edges), whichever compresses smaller."""
    size = len(rows)
    unfiltered, adaptive = bytearray(), bytearray()
    previous = bytes(4 * size)
    for row in rows:
        line = bytes(v for px in row for v in px)
        unfiltered += b"\0" + line
        adaptive += min(png_filters(line, previous), key=lambda f: sum(min(v, 256 - v) for v in f))
        previous = line
    idat = min((zlib.compress(bytes(raw), 9) for raw in (unfiltered, adaptive)), key=len)

    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data +
                struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))

    return (b"\x89PNG\r\n\x1a\n" +
            chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", idat) + chunk(b"IEND", b""))


def png_filters(line, up):
    """The row under each of PNG's five filters (RGBA: the pixel to the left is
    four bytes back), each led by its filter type."""
    out = [bytearray([k]) for k in range(5)]
    for x, value in enumerate(line):
        left = line[x - 4] if x >= 4 else 0
        corner = up[x - 4] if x >= 4 else 0
        p = left + up[x] - corner
        pa, pb, pc = abs(p - left), abs(p - up[x]), abs(p - corner)
        paeth = left if pa <= pb and pa <= pc else (up[x] if pb <= pc else corner)
        out[0].append(value)
        out[1].append((value - left) & 0xFF)
        out[2].append((value - up[x]) & 0xFF)
        out[3].append((value - (left + up[x]) // 2) & 0xFF)
        out[4].append((value - paeth) & 0xFF)
    return out


def read_png(path):
    """The rows of (r, g, b, a) of a non-interlaced 8-bit RGBA PNG."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(f"{path} is not a PNG")
    at, idat, header = 8, b"", None
    while at < len(data):
        length, kind = struct.unpack_from(">I4s", data, at)
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        at += 12 + length
    width, height, depth, colour, _, _, interlace = header
    if (depth, colour, interlace) != (8, 6, 0):
        raise ValueError(f"{path}: not 8-bit RGBA without interlacing")
    raw = zlib.decompress(idat)
    stride = 4 * width
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for x in range(stride):
            left = line[x - 4] if x >= 4 else 0
            up = previous[x]
            corner = previous[x - 4] if x >= 4 else 0
            if kind == 1:
                line[x] = (line[x] + left) & 0xFF
            elif kind == 2:
                line[x] = (line[x] + up) & 0xFF
            elif kind == 3:
                line[x] = (line[x] + (left + up) // 2) & 0xFF
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                predictor = left if pa <= pb and pa <= pc else (up if pb <= pc else corner)
                line[x] = (line[x] + predictor) & 0xFF
        rows.append([tuple(line[i:i + 4]) for i in range(0, stride, 4)])
        previous = line
    return width, height, rows


def write_ico(src, dst, renders=None):
    renders = renders or {}
    width, height, pixels = parse_xpm(src)
    if width > 256 or height > 256:
        raise ValueError(f"{src}: an icon is at most 256 x 256")
    # Black goes first so that transparent pixels can use it in the colour mask.
    info, bits = dib(width, height, pixels, palette_of(pixels, [(0, 0, 0)]), with_mask=True)
    images = [(width, height, 16, 4, info + bits)]
    for size in ICON_SIZES:
        if size in renders:
            w, h, rows = read_png(renders[size])
            if (w, h) != (size, size):
                raise ValueError(f"{renders[size]} is {w} x {h}, not {size} x {size}")
        else:
            rows = resample(width, height, pixels, size)
        images.append((size, size, 0, 32, png(rows)))
    offset = 6 + 16 * len(images)
    with open(dst, "wb") as f:
        f.write(struct.pack("<HHH", 0, 1, len(images)))
        for w, h, colours, bpp, image in images:
            f.write(struct.pack("<BBBBHHII", w % 256, h % 256, colours, 0, 1, bpp, len(image),
                                offset))
            offset += len(image)
        for *_, image in images:
            f.write(image)


def main(argv):
    if len(argv) < 4 or argv[1] not in ("bmp", "ico") or (argv[1] == "bmp" and len(argv) != 4):
        print(__doc__.strip(), file=sys.stderr)
        return 2
    try:
        if argv[1] == "bmp":
            write_bmp(argv[2], argv[3])
        else:
            renders = {}
            for item in argv[4:]:
                size, _, path = item.partition("=")
                renders[int(size)] = path
            write_ico(argv[2], argv[3], renders)
    except (OSError, ValueError) as e:
        print(f"xpm2win: {e}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
