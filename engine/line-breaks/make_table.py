#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Writes engine/LineBreaks.cpp, the prediction paragraphs' line-break table,
from the paragraphs in engine/PredictionTexts.cpp, libthai's word boundaries,
the phrases in engine/line-breaks/phrases.txt and the typesetter's rules in
engine/line-breaks/rules.txt.

A line may begin at a libthai word boundary that is not inside a phrase kept
whole. Each such start gets a rank: 0 where nothing speaks against it, 1 at a
weak join, and 2 and up where a rule says no (2 for the first rule in
rules.txt, the one given up first; a start that breaks several rules ranks as
the last of them). Run it after a change of wording, phrases or rules:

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
RULES = os.path.join(HERE, "rules.txt")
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


def rules(path):
    """The rules in their order: (name, [(left, right)]), a kept phrase as
    (phrase, None)."""
    out = []
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.rstrip("\n")
            if not line.strip() or line.startswith("#"):
                continue
            if line.startswith("rule "):
                name, colon, reason = line[5:].partition(":")
                if not colon or not name.strip() or not reason.strip():
                    sys.exit(f"{path}:{number}: expected 'rule NAME: REASON'")
                out.append((name.strip(), []))
                continue
            if not out:
                sys.exit(f"{path}:{number}: a pattern before the first rule")
            left, slash, right = line.partition(" / ")
            if not slash:
                out[-1][1].append((line.strip(), None))
                continue
            if not left.strip() or not right.strip() or right.strip() == "<short>":
                sys.exit(f"{path}:{number}: expected 'LEFT / RIGHT'")
            out[-1][1].append((left.strip(), right.strip()))
    return out


def spacing(text):
    """How many characters of `text` take room on a line (not a combining mark)."""
    return sum(1 for c in text if not ("\u0e31" == c or "\u0e34" <= c <= "\u0e3a"
                                       or "\u0e47" <= c <= "\u0e4e"))


def ruled(text, words, patterns):
    """The word boundaries of `text` where the rule's patterns say no line
    begins. `words` holds every word boundary, 0 and the text's length among
    them."""
    out = set()
    starts = sorted(words)
    for left, right in patterns:
        if right is None:
            for at in occurrences(text, left):
                out.update(w for w in starts if at < w < at + len(left))
            continue
        for at in starts:
            if at == 0 or at == len(text):
                continue
            if right == "<word>":
                after = text[at] != " "
            else:
                after = any(re.fullmatch(right, text[at:end]) for end in starts if end > at)
            if not after:
                continue
            if left == "<word>":
                before = text[at - 1] != " "
            elif left == "<short>":
                word = max(w for w in starts if w < at)
                before = (word == 0 or text[word - 1] == " ") and " " not in text[word:at] \
                    and spacing(text[word:at]) < 4
            else:
                before = any(re.fullmatch(left, text[begin:at]) for begin in starts
                             if begin < at)
            if before:
                out.add(at)
    return out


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


def table(texts, keep, weak, rule_list):
    """For each paragraph, its allowed line starts, the weak ones among them
    and each start's rank."""
    thai = Libthai()
    out = []
    held = {name: False for name, _ in rule_list}
    for text in texts:
        inside = set()
        for phrase in keep:
            for at in occurrences(text, phrase):
                inside.update(range(at + 1, at + len(phrase)))
        boundaries = thai.word_boundaries(text)
        allowed = sorted(boundaries - inside)
        words = boundaries | {0, len(text)} | {i for i in range(1, len(text))
                                               if text[i - 1] == " " or text[i] == " "}
        weak_at = set()
        for join in weak:
            bar = join.index("|")
            for at in occurrences(text, join.replace("|", "")):
                if at + bar in allowed:
                    weak_at.add(at + bar)
        rank = {at: 1 if at in weak_at else 0 for at in allowed}
        for index, (name, patterns) in enumerate(rule_list):
            for at in ruled(text, words, patterns) & set(allowed):
                rank[at] = 2 + index
                held[name] = True
        weak_at = {at for at in weak_at if rank[at] == 1}
        out.append((allowed, sorted(weak_at), [rank[at] for at in allowed]))
    for name, ok in held.items():
        if not ok:
            sys.exit(f"{RULES}: rule {name} takes no line start in any paragraph")
    for phrase in keep:
        if not any(phrase in text for text in texts):
            sys.exit(f"{PHRASES}: kept phrase {phrase} is in no paragraph")
    for join in weak:
        if not any(join.replace("|", "") in text for text in texts):
            sys.exit(f"{PHRASES}: weak join {join} is in no paragraph")
    return out


def array(name, values, kind="std::uint16_t"):
    if not values:
        return f"constexpr std::array<{kind}, 0> {name}{{}};\n"
    lines, line = [], "   "
    for i, value in enumerate(values):
        piece = f" {value}" + ("," if i < len(values) - 1 else "")
        if len(line) + len(piece) > 97:
            lines.append(line)
            line = "   "
        line += piece
    lines.append(line)
    return (f"constexpr auto {name} = std::to_array<{kind}>({{\n"
            + "\n".join(lines) + "});\n")


def source(rows):
    parts = ["""// SPDX-License-Identifier: MIT
// Made by engine/line-breaks/make_table.py from the paragraphs, libthai's word
// boundaries, engine/line-breaks/phrases.txt and engine/line-breaks/rules.txt;
// do not edit. After a change of wording, phrases or rules, remake it with
//     python3 engine/line-breaks/make_table.py
// (the test line_breaks_table_is_current fails while it is stale).
#include "LineBreaks.h"

#include <array>
#include <cstddef>

namespace love {

namespace {

// For each paragraph, where a line may begin (kBreaksN), which of those
// starts are weak (kWeakN), in characters, and each start's rank (kRanksN).
// clang-format off
"""]
    for n, (allowed, weak, ranks) in enumerate(rows):
        parts.append(array(f"kBreaks{n}", allowed))
        parts.append(array(f"kWeak{n}", weak))
        parts.append(array(f"kRanks{n}", ranks, "std::uint8_t"))
    names = ", ".join(f"kBreaks{n}" for n in range(len(rows)))
    weak_names = ", ".join(f"kWeak{n}" for n in range(len(rows)))
    rank_names = ", ".join(f"kRanks{n}" for n in range(len(rows)))
    parts.append(f"""constexpr auto kLineBreaks = std::to_array<std::span<const std::uint16_t>>({{
    {names}}});
constexpr auto kWeakLineBreaks = std::to_array<std::span<const std::uint16_t>>({{
    {weak_names}}});
constexpr auto kLineBreakRanks = std::to_array<std::span<const std::uint8_t>>({{
    {rank_names}}});
// clang-format on

template <typename T>
std::span<const T> Of(const std::array<std::span<const T>, 10>& table, int loveNumber) noexcept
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

std::span<const std::uint8_t> LineBreakRanks(int loveNumber) noexcept
{{
  return Of(kLineBreakRanks, loveNumber);
}}

}}  // namespace love
""")
    return "".join(parts)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--check", action="store_true",
                        help="only compare: fail if engine/LineBreaks.cpp is not what it would be")
    parser.add_argument("--show", action="store_true",
                        help="instead, print each paragraph with its starts marked by rank")
    args = parser.parse_args()
    keep, weak = phrases(PHRASES)
    rule_list = rules(RULES)
    texts = paragraphs(TEXTS)
    rows = table(texts, keep, weak, rule_list)
    if args.show:
        marks = "|~" + "".join(str(i + 1) for i in range(len(rule_list)))
        print("| a line may begin, ~ weak, " + ", ".join(
            f"{i + 1} {name}" for i, (name, _) in enumerate(rule_list)))
        for n, (text, (allowed, _, ranks)) in enumerate(zip(texts, rows)):
            out, prev = [], 0
            for at, r in zip(allowed, ranks):
                out += [text[prev:at], marks[r]]
                prev = at
            print(n, "".join(out + [text[prev:]]))
        return
    text = source(rows)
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
