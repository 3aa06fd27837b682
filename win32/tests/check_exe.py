#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Checks love-predict.exe as a Windows user's shell sees it: its size, the
images of its icon and the strings of its version resource.

    check_exe.py EXE ICO

ICO is the icon the build converted from the artwork; each of its images must
be in the exe as it is in the icon.
"""

import re
import struct
import sys

MAX_BYTES = 200 * 1024
# (width, bits per pixel) of the images the icon must hold: the 16-colour
# picture as drawn, and the sizes the shell and caption bars ask for.
ICON_IMAGES = {(32, 4), (16, 32), (24, 32), (32, 32), (48, 32), (256, 32)}
VERSION_STRINGS = {
    "FileDescription": "Love Predict",
    "CompanyName": "The love-predict developers",
    "LegalCopyright": "Copyright (c) 2026 The love-predict developers",
    "ProductName": "love-predict",
    "OriginalFilename": "love-predict.exe",
}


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


def version_value(exe, key):
    """The value of one String of the version resource: its key in UTF-16,
    a null, padding to four bytes, then the value and a null."""
    pattern = re.escape((key + "\0").encode("utf-16-le")) + b"(?:\0\0)?((?:[^\0].|\0[^\0])*?)\0\0"
    match = re.search(pattern, exe, re.S)
    return match.group(1).decode("utf-16-le", "replace") if match else None


def main(argv):
    if len(argv) != 3:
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
    for key, expected in VERSION_STRINGS.items():
        value = version_value(exe, key)
        if value != expected:
            problems.append(f"version {key} is {value!r}, not {expected!r}")
    for problem in problems:
        print(f"love-predict.exe: {problem}", file=sys.stderr)
    if not problems:
        print(f"love-predict.exe: {len(exe)} bytes, icon {len(images)} images, version resource ok")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
