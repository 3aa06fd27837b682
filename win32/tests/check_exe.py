#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Checks love-predict.exe as a Windows user's shell and loader see it: its
size, its PE header, the images of its icon and the strings of its version
resource, in English and in Thai.

    check_exe.py EXE ICO [RENDER.png ...]

ICO is the icon the build made from the artwork; each of its images must be
in the exe as it is in the icon, those above 32 px must be the vector drawing
rendered, not the 32 px pixel art enlarged, and none may be another image of
the icon enlarged by nearest neighbour. Each RENDER (the button glyphs drawn
for 144 dpi and above) must be in the exe as it is.
"""

import struct
import subprocess
import sys

MAX_BYTES = 200 * 1024
# (width, bits per pixel) of the images the icon must hold: the 16-colour
# picture as drawn, and the sizes the shell and caption bars ask for.
# Windows asks for 16 and 32 px at 100 %, 20 and 40 at 125 %, 24 and 48 at
# 150 %, 32 and 64 at 200 %, and 256 in the shell's large views.
ICON_IMAGES = {(32, 4)} | {(size, 32) for size in (16, 20, 24, 32, 40, 48, 64, 256)}
# Images that must be drawn for their size: the pixel art enlarged has two
# levels of alpha at 256 px (8 x 8 blocks) and five at 48 px (box-filtered
# by 1.5); a drawing's smooth edge has many.
DRAWN_SIZES = (40, 48, 64, 256)
MIN_ALPHA_LEVELS = 16

# The strings of each block of the version resource, by language and code
# page: US English and Thai, both UTF-16 (1200).
COMMON_STRINGS = {
    "CompanyName": "The love-predict developers",
    "LegalCopyright": "Copyright (c) 2026 The love-predict developers",
    "OriginalFilename": "love-predict.exe",
}
VERSION_BLOCKS = {
    "040904B0": {**COMMON_STRINGS, "FileDescription": "Love Predict",
                 "ProductName": "love-predict"},
    "041E04B0": {**COMMON_STRINGS, "FileDescription": "โปรแกรมทำนายความรักจากชื่อ",
                 "ProductName": "ทำนายความรักจากชื่อ"},
}
# The PE header: for Windows 7 (6.1) and later, the oldest the manifest
# names, and terminal-server aware.
SUBSYSTEM_VERSION = (6, 1)
TERMINAL_SERVER_AWARE = 0x8000  # IMAGE_DLLCHARACTERISTICS_TERMINAL_SERVER_AWARE

# win32/QuietTerminate.cpp leans on two things of GCC's C++ runtime that no
# public interface offers: that its default terminate handler is
# __gnu_cxx::__verbose_terminate_handler, and that its throw points are the
# std::__throw_* functions of one object file, so that defining them in the
# program keeps the runtime's own (the demangler, the reference-counted
# string) out of the exe. Where a toolchain breaks either, the linker stops
# at a name defined twice, or the runtime's own come back, with these texts.
RUNTIME_LEFTOVERS = {
    b"terminate called after throwing": "the runtime's verbose terminate handler "
                                        "(__gnu_cxx::__verbose_terminate_handler)",
    b"St12length_error": "the runtime's throw points (std::__throw_length_error and the rest)",
    b"St11logic_error": "the runtime's throw points (std::__throw_logic_error and the rest)",
}

# The Translation value: (language, code page) pairs a shell picks a block by.
TRANSLATIONS = [(0x0409, 1200), (0x041E, 1200)]


def icon_images(path):
    with open(path, "rb") as f:
        data = f.read()
    _, kind, count = struct.unpack_from("<HHH", data, 0)
    if kind != 1:
        raise ValueError(f"{path} is not an icon")
    images = {}
    for i in range(count):
        width, _, _, _, _, bpp, length, offset = struct.unpack_from("<BBBBHHII", data, 6 + 16 * i)
        images[(width or 256, bpp)] = data[offset:offset + length]
    return images


def pe_header(exe):
    """(subsystem major, minor), DllCharacteristics of a PE image. The
    optional header's fields up to these sit at the same places in PE32 and
    PE32+."""
    pe = struct.unpack_from("<I", exe, 0x3C)[0]
    if exe[pe:pe + 4] != b"PE\0\0":
        raise ValueError("not a PE image")
    optional = pe + 4 + 20
    major, minor = struct.unpack_from("<HH", exe, optional + 48)
    characteristics = struct.unpack_from("<H", exe, optional + 70)[0]
    return (major, minor), characteristics


def rgba(ico_path, index):
    """One image of an icon as (size, RGBA bytes)."""
    out = subprocess.run(["convert", f"ico:{ico_path}[{index}]", "-depth", "8", "rgba:-"],
                         check=True, capture_output=True).stdout
    size = int(round((len(out) // 4) ** 0.5))
    return size, out


def nearest_neighbour(pixels, size, to):
    """A size x size RGBA picture enlarged to `to` by nearest neighbour, the
    two ways scalers pick the source pixel: by the pixel's corner and by its
    centre."""
    results = []
    for pick in (lambda o: o * size // to, lambda o: (2 * o + 1) * size // (2 * to)):
        rows = []
        for oy in range(to):
            sy = pick(oy)
            row = pixels[4 * size * sy:4 * size * (sy + 1)]
            rows.append(b"".join(row[4 * pick(ox):4 * pick(ox) + 4] for ox in range(to)))
        results.append(b"".join(rows))
    return results


def enlargements(ico_path, images):
    """The (large, small) pairs of the icon's 32-bit images where the larger
    is the smaller enlarged by nearest neighbour."""
    order = list(images)
    pictures = {width: rgba(ico_path, order.index((width, bpp)))[1]
                for width, bpp in images if bpp == 32}
    found = []
    for large, big in pictures.items():
        for small, little in pictures.items():
            if small < large and big in nearest_neighbour(little, small, large):
                found.append((large, small))
    return found


def version_tree(exe):
    """The version resource as nested (key, value, children) tuples. Each node
    is wLength, wValueLength, wType, a null-terminated UTF-16 key, padding to
    four bytes, the value (UTF-16 text when wType is 1, bytes otherwise),
    padding, then its children up to wLength."""
    marker = "VS_VERSION_INFO\0".encode("utf-16-le")
    start = exe.find(marker) - 6
    if start < 0:
        raise ValueError("no version resource")

    def node(at):
        length, value_length, kind = struct.unpack_from("<HHH", exe, at)
        end = at + length
        key_end = at + 6
        while exe[key_end:key_end + 2] != b"\0\0":
            key_end += 2
        key = exe[at + 6:key_end].decode("utf-16-le")
        pos = (key_end + 2 + 3) & ~3
        if kind == 1:  # text: wValueLength counts UTF-16 units, the null included
            value = exe[pos:pos + 2 * value_length].decode("utf-16-le").rstrip("\0")
            pos += 2 * value_length
        else:
            value = exe[pos:pos + value_length]
            pos += value_length
        pos = (pos + 3) & ~3
        children = []
        while pos < end:
            child, pos = node(pos)
            children.append(child)
            pos = (pos + 3) & ~3
        return (key, value, children), end

    return node(start)[0]


def version_blocks(exe):
    """{block name: {key: value}} of StringFileInfo, and the Translation pairs."""
    blocks, translations = {}, []
    for key, value, children in version_tree(exe)[2]:
        if key == "StringFileInfo":
            for name, _, strings in children:
                blocks[name] = {k: v for k, v, _ in strings}
        elif key == "VarFileInfo":
            for name, raw, _ in children:
                if name == "Translation":
                    translations = [struct.unpack_from("<HH", raw, i)
                                    for i in range(0, len(raw), 4)]
    return blocks, translations


def alpha_levels(ico_path, index):
    """The number of distinct alpha values in one image of an icon."""
    out = subprocess.run(["convert", f"ico:{ico_path}[{index}]", "-alpha", "extract",
                          "-format", "%k", "info:"], check=True, capture_output=True,
                         text=True).stdout
    return int(out.strip())


def main(argv):
    if len(argv) < 3:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    with open(argv[1], "rb") as f:
        exe = f.read()
    problems = []
    if len(exe) > MAX_BYTES:
        problems.append(f"{len(exe)} bytes, more than {MAX_BYTES}")
    images = icon_images(argv[2])
    if set(images) != ICON_IMAGES:
        problems.append(f"the icon holds {sorted(images)}, not {sorted(ICON_IMAGES)}")
    for (width, bpp), image in sorted(images.items()):
        if image not in exe:
            problems.append(f"the {width} px {bpp}-bit icon image is not in the exe")
    order = list(images)
    for size in DRAWN_SIZES:
        if (size, 32) in images:
            levels = alpha_levels(argv[2], order.index((size, 32)))
            if levels < MIN_ALPHA_LEVELS:
                problems.append(f"the {size} px icon image has {levels} levels of alpha: "
                                "the pixel art enlarged, not the drawing")
    for large, small in enlargements(argv[2], images):
        problems.append(f"the {large} px icon image is the {small} px one enlarged")
    subsystem, characteristics = pe_header(exe)
    if subsystem != SUBSYSTEM_VERSION:
        problems.append(f"subsystem version {subsystem[0]}.{subsystem[1]}, not "
                        f"{SUBSYSTEM_VERSION[0]}.{SUBSYSTEM_VERSION[1]}")
    if not characteristics & TERMINAL_SERVER_AWARE:
        problems.append("not terminal-server aware")
    for text, what in RUNTIME_LEFTOVERS.items():
        if text in exe:
            problems.append(f"{what} came into the exe: win32/QuietTerminate.cpp no longer "
                            "stands in for it with this toolchain")
    for render in argv[3:]:
        with open(render, "rb") as f:
            if f.read() not in exe:
                problems.append(f"{render} is not in the exe")
    blocks, translations = version_blocks(exe)
    if set(blocks) != set(VERSION_BLOCKS):
        problems.append(f"version blocks {sorted(blocks)}, not {sorted(VERSION_BLOCKS)}")
    for block, strings in VERSION_BLOCKS.items():
        for key, expected in strings.items():
            value = blocks.get(block, {}).get(key)
            if value != expected:
                problems.append(f"version {block} {key} is {value!r}, not {expected!r}")
    if translations != TRANSLATIONS:
        problems.append(f"version Translation {translations}, not {TRANSLATIONS}")
    for problem in problems:
        print(f"love-predict.exe: {problem}", file=sys.stderr)
    if not problems:
        print(f"love-predict.exe: {len(exe)} bytes, subsystem {subsystem[0]}.{subsystem[1]}, "
              f"terminal-server aware, icon {len(images)} images, version blocks "
              f"{', '.join(sorted(blocks))} ok")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
