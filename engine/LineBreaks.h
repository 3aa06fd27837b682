// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace love {

// Where a line of a prediction paragraph may begin when the display wraps it:
// offsets in characters from the start of PredictionText(loveNumber),
// strictly increasing, each between 0 and the paragraph's length (both
// excluded). They are Thai word boundaries (after a space, where one
// separates phrases), never inside a character cluster, and they keep set
// phrases such as ไม่ได้ or คนรอบข้าง whole. Some of them break a
// typesetter's rule (LineBreakRanks) and take a line only where it has no
// other start. Every character of the paragraphs lies in the Basic
// Multilingual Plane, so an offset is also a UTF-16 index. Empty outside 0
// to 9. The table is made by engine/line-breaks/make_table.py.
[[nodiscard]] std::span<const std::uint16_t> LineBreaks(int loveNumber) noexcept;

// The weak ones among LineBreaks(loveNumber): starts between two words that
// read as one phrase (อีก|ไม่นาน, ถาม|ใจ), where a line begins only if it
// cannot end well otherwise. Sorted; empty outside 0 to 9.
[[nodiscard]] std::span<const std::uint16_t> WeakLineBreaks(int loveNumber) noexcept;

// For each start of LineBreaks(loveNumber), in the same order, how much
// speaks against a line beginning there: 0 nothing, 1 a weak join, 2 and up a
// rule of engine/line-breaks/rules.txt it breaks (2 the first written, the
// one given up first: a ก็ parted from the words it follows up, then a short
// opening word left at a line's end, a
// measure phrase, a pronoun pair, a word leaning on the one before, a
// clause-final ไม่ได้, a word bound to the next, a fixed phrase).
[[nodiscard]] std::span<const std::uint8_t> LineBreakRanks(int loveNumber) noexcept;

// Where a wrapped line of paragraph `loveNumber` that begins at `start`
// ends, when the text from `start` up to `fits` fits on it: the last start
// up to `fits` that breaks no rule, or an earlier one where that is better
// read: not at a weak start if the line can end at the word before it
// without losing more than a quarter of its text, and not so that one
// short word (under four spacing characters) is left alone on the last
// line if the line can give up its own last word to go with it. Where every
// start up to `fits` breaks a rule, the last of those with the lowest rank
// (the weakest rule gives way first). Returns the paragraph's length if all
// of the rest fits, and `start` if no allowed start fits (the line has to
// part a word). Lengths are judged in spacing characters, which is what
// every front end can count.
//
// `tolerance` loosens that for a box that cannot show the paragraph whole
// otherwise: a start of rank up to it is taken as freely as one of rank 0
// (1: weak joins; 2 and up: the rules in the order they are given up). A
// front end finds the one to use with LeastTolerance.
[[nodiscard]] std::size_t LineEnd(int loveNumber, std::size_t start, std::size_t fits,
                                  std::uint8_t tolerance = 0) noexcept;

// The highest rank among LineBreakRanks(loveNumber): the tolerance past which
// nothing is left to loosen. 0 outside 0 to 9.
[[nodiscard]] std::uint8_t HighestLineBreakRank(int loveNumber) noexcept;

// The tolerance (see LineEnd) a box lays paragraph `loveNumber` out with:
// the least that lets the box show it whole, or 0 where even the highest does
// not (the box then scrolls, and the paragraph reads best as the core
// chooses). `showsWhole(tolerance)` lays the paragraph out in the box with
// that tolerance and says whether every line shows; its last call is always
// with the tolerance returned, so the box is left laid out that way. The
// highest is tried before the ones between, so a box that cannot be helped
// costs two layouts more, not one per rank.
template <typename ShowsWhole>
[[nodiscard]] std::uint8_t LeastTolerance(int loveNumber, ShowsWhole&& showsWhole)
{
  if (showsWhole(std::uint8_t{0})) {
    return 0;
  }
  const std::uint8_t highest = HighestLineBreakRank(loveNumber);
  if (highest == 0) {
    return 0;
  }
  if (!showsWhole(highest)) {
    (void)showsWhole(std::uint8_t{0});
    return 0;
  }
  for (std::uint8_t tolerance = 1; tolerance < highest; ++tolerance) {
    if (showsWhole(tolerance)) {
      return tolerance;
    }
  }
  (void)showsWhole(highest);
  return highest;
}

// Whether a line may begin with `next` after a line that ends with `previous`
// without splitting a Thai cluster: never before a combining vowel or tone
// mark (a line that starts with one has nothing to sit on), nor before SARA
// AM, nor after a leading vowel, which belongs to the consonant after it.
// For text that has no word boundaries of its own.
[[nodiscard]] constexpr bool IsClusterBoundary(char32_t previous, char32_t next) noexcept
{
  const bool combining = next == U'\u0E31' || (next >= U'\u0E34' && next <= U'\u0E3A') ||
                         (next >= U'\u0E47' && next <= U'\u0E4E');
  const bool saraAm = next == U'\u0E33';
  const bool leadingVowel = previous >= U'\u0E40' && previous <= U'\u0E44';
  return !combining && !saraAm && !leadingVowel;
}

}  // namespace love
