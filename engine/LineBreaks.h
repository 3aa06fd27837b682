// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <span>

namespace love {

// Where a line of a prediction paragraph may begin when the display wraps it:
// offsets in characters from the start of PredictionText(loveNumber),
// strictly increasing, each between 0 and the paragraph's length (both
// excluded). They are Thai word boundaries (after a space, where one
// separates phrases), never inside a character cluster, and they keep set
// phrases such as ไม่ได้ or คนรอบข้าง whole. Every character of the paragraphs
// lies in the Basic Multilingual Plane, so an offset is also a UTF-16 index.
// Empty outside 0 to 9.
[[nodiscard]] std::span<const std::uint16_t> LineBreaks(int loveNumber) noexcept;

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
