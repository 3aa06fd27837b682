#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Writes engine/LineBreaks.cpp, the prediction paragraphs' line-break table,
from the paragraphs in engine/PredictionTexts.cpp, libthai's word boundaries
and the phrases in engine/line-breaks/phrases.txt.

A line may begin at a libthai word boundary that is not inside a phrase kept
whole; the boundaries at a weak join are marked weak. Run it after a change of
wording or of the phrases:

    python3 engine/line-breaks/make_table.py          # rewrites the table
    python3 engine/line-breaks/make_table.py --check  # fails if it is stale

The table is written in a fixed form, so the same inputs give the same bytes.
"""

import argparse
import ctypes
import ctypes.util
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ENGINE = os.path.dirname(HERE)
TEXTS = os.path.join(ENGINE, "PredictionTexts.cpp")
PHRASES = os.path.join(HERE, "phrases.txt")
TABLE = os.path.join(ENGINE, "LineBreaks.cpp")


def paragraphs(path):
    """The ten literals of the PredictionTexts array, in order."""
    with open(path, encoding="utf-8") as f:
        source = f.read()
    body = source[source.index("PredictionTexts = {"):]
    body = body[:body.index("};")]
    texts = re.findall(r'^\s*"((?:[^"\\]|\\.)*)",?\s*$', body, re.M)
    if len(texts) != 10 or any("\\" in t for t in texts):
        sys.exit(f"{path}: expected ten plain literals, found {len(texts)}")
    return texts


def phrases(path):
    keep, weak = [], []
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.split("#", 1)[0].strip()
            if not line:
                continue
            kind, _, entry = line.partition(" ")
            entry = entry.strip()
            if kind == "keep" and entry and "|" not in entry:
                keep.append(entry)
            elif kind == "weak" and entry.count("|") == 1 and not entry.startswith("|") \
                    and not entry.endswith("|"):
                weak.append(entry)
            else:
                sys.exit(f"{path}:{number}: expected 'keep WORDS' or 'weak A|B'")
    return keep, weak


class Libthai:
    def __init__(self):
        self.lib = ctypes.CDLL(ctypes.util.find_library("thai") or "libthai.so.0")
        self.lib.th_brk_new.restype = ctypes.c_void_p
        self.lib.th_brk_new.argtypes = [ctypes.c_char_p]
        self.lib.th_brk_wc_find_breaks.restype = ctypes.c_int
        self.lib.th_brk_wc_find_breaks.argtypes = [ctypes.c_void_p, ctypes.c_wchar_p,
                                                   ctypes.POINTER(ctypes.c_int), ctypes.c_size_t]
        self.brk = self.lib.th_brk_new(None)

    def word_boundaries(self, text):
        positions = (ctypes.c_int * (len(text) + 1))()
        count = self.lib.th_brk_wc_find_breaks(self.brk, text, positions, len(positions))
        return {positions[i] for i in range(count) if 0 < positions[i] < len(text)}


def occurrences(text, phrase):
    at = text.find(phrase)
    while at >= 0:
        yield at
        at = text.find(phrase, at + 1)


def table(texts, keep, weak):
    """For each paragraph, its allowed line starts and the weak ones among them."""
    thai = Libthai()
    out = []
    for text in texts:
        inside = set()
        for phrase in keep:
            for at in occurrences(text, phrase):
                inside.update(range(at + 1, at + len(phrase)))
        allowed = sorted(thai.word_boundaries(text) - inside)
        weak_at = set()
        for join in weak:
            bar = join.index("|")
            for at in occurrences(text, join.replace("|", "")):
                if at + bar in allowed:
                    weak_at.add(at + bar)
        out.append((allowed, sorted(weak_at)))
    for phrase in keep:
        if not any(phrase in text for text in texts):
            sys.exit(f"{PHRASES}: kept phrase {phrase} is in no paragraph")
    for join in weak:
        if not any(join.replace("|", "") in text for text in texts):
            sys.exit(f"{PHRASES}: weak join {join} is in no paragraph")
    return out


def array(name, values):
    if not values:
        return f"constexpr std::array<std::uint16_t, 0> {name}{{}};\n"
    lines, line = [], "   "
    for i, value in enumerate(values):
        piece = f" {value}" + ("," if i < len(values) - 1 else "")
        if len(line) + len(piece) > 97:
            lines.append(line)
            line = "   "
        line += piece
    lines.append(line)
    return (f"constexpr auto {name} = std::to_array<std::uint16_t>({{\n"
            + "\n".join(lines) + "});\n")


def source(rows):
    parts = ["""// SPDX-License-Identifier: MIT
// Made by engine/line-breaks/make_table.py from the paragraphs, libthai's word
// boundaries and engine/line-breaks/phrases.txt; do not edit. After a change of
// wording or of the phrases, remake it with
//     python3 engine/line-breaks/make_table.py
// (the test line_breaks_table_is_current fails while it is stale).
#include "LineBreaks.h"

#include <array>
#include <cstddef>

namespace love {

namespace {

// For each paragraph, where a line may begin (kBreaksN) and which of those
// starts are weak (kWeakN), in characters.
// clang-format off
"""]
    for n, (allowed, weak) in enumerate(rows):
        parts.append(array(f"kBreaks{n}", allowed))
        parts.append(array(f"kWeak{n}", weak))
    names = ", ".join(f"kBreaks{n}" for n in range(len(rows)))
    weak_names = ", ".join(f"kWeak{n}" for n in range(len(rows)))
    parts.append(f"""constexpr auto kLineBreaks = std::to_array<std::span<const std::uint16_t>>({{
    {names}}});
constexpr auto kWeakLineBreaks = std::to_array<std::span<const std::uint16_t>>({{
    {weak_names}}});
// clang-format on

std::span<const std::uint16_t> Of(const std::array<std::span<const std::uint16_t>, 10>& table,
                                  int loveNumber) noexcept
{{
  if (loveNumber < 0 || loveNumber >= static_cast<int>(table.size())) {{
    return {{}};
  }}
  return table[static_cast<std::size_t>(loveNumber)];
}}

}}  // namespace

std::span<const std::uint16_t> LineBreaks(int loveNumber) noexcept
{{
  return Of(kLineBreaks, loveNumber);
}}

std::span<const std::uint16_t> WeakLineBreaks(int loveNumber) noexcept
{{
  return Of(kWeakLineBreaks, loveNumber);
}}

}}  // namespace love
""")
    return "".join(parts)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--check", action="store_true",
                        help="only compare: fail if engine/LineBreaks.cpp is not what it would be")
    args = parser.parse_args()
    keep, weak = phrases(PHRASES)
    text = source(table(paragraphs(TEXTS), keep, weak))
    if args.check:
        with open(TABLE, encoding="utf-8") as f:
            if f.read() != text:
                sys.exit(f"{TABLE} does not match the paragraphs and {PHRASES}: "
                         "run python3 engine/line-breaks/make_table.py")
        print(f"{TABLE} is current")
        return
    with open(TABLE, "w", encoding="utf-8") as f:
        f.write(text)
    print(f"wrote {TABLE}")


if __name__ == "__main__":
    main()
