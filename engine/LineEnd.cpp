// SPDX-License-Identifier: MIT
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "LineBreaks.h"
#include "PredictionTexts.h"

namespace love {

namespace {

// Under this many spacing characters, a word alone on the last line looks
// dropped.
constexpr std::size_t kShortWord = 4;

// The rank of LineBreakRanks at a weak join; above, a start that breaks a
// rule.
constexpr std::uint8_t kWeakRank = 1;

// The paragraph's characters, decoded from UTF-8 as they are walked; the
// paragraphs are valid UTF-8 of the Basic Multilingual Plane (their tests
// say so).
class Characters {
 public:
  explicit Characters(std::string_view text) : text_(text) {}

  [[nodiscard]] bool AtEnd() const { return byte_ >= text_.size(); }
  [[nodiscard]] std::size_t Index() const { return index_; }

  char32_t Next()
  {
    const auto lead = static_cast<unsigned char>(text_[byte_]);
    const std::size_t length = lead < 0x80u ? 1 : lead < 0xE0u ? 2 : 3;
    char32_t cp = length == 1 ? lead : lead & (0x7Fu >> length);
    for (std::size_t k = 1; k < length && byte_ + k < text_.size(); ++k) {
      cp = (cp << 6) | (static_cast<unsigned char>(text_[byte_ + k]) & 0x3Fu);
    }
    byte_ += length;
    ++index_;
    return cp;
  }

 private:
  std::string_view text_;
  std::size_t byte_ = 0;
  std::size_t index_ = 0;
};

bool IsCombining(char32_t cp)
{
  return cp == U'\u0E31' || (cp >= U'\u0E34' && cp <= U'\u0E3A') ||
         (cp >= U'\u0E47' && cp <= U'\u0E4E');
}

// What the line-end choice needs to know of a paragraph: its length, its
// length without trailing spaces, and how many spacing characters (those
// that take room on a line) precede each offset.
struct Measure {
  std::size_t length = 0;
  std::size_t trimmed = 0;
  std::string_view text;

  // Spacing characters in [from, to).
  [[nodiscard]] std::size_t Spacing(std::size_t from, std::size_t to) const
  {
    std::size_t count = 0;
    for (Characters c(text); !c.AtEnd() && c.Index() < to;) {
      const std::size_t at = c.Index();
      const char32_t cp = c.Next();
      if (at >= from && !IsCombining(cp)) {
        ++count;
      }
    }
    return count;
  }
};

Measure MeasureOf(std::string_view text)
{
  Measure m;
  m.text = text;
  for (Characters c(text); !c.AtEnd();) {
    if (c.Next() != U' ') {
      m.trimmed = c.Index();
    }
  }
  Characters c(text);
  while (!c.AtEnd()) {
    c.Next();
  }
  m.length = c.Index();
  return m;
}

}  // namespace

std::size_t LineEnd(int loveNumber, std::size_t start, std::size_t fits,
                    std::uint8_t tolerance) noexcept
{
  const std::string_view text = PredictionText(loveNumber);
  const Measure m = MeasureOf(text);
  if (fits >= m.length || start >= m.length) {
    return m.length;
  }
  const std::span<const std::uint16_t> breaks = LineBreaks(loveNumber);
  const std::span<const std::uint8_t> ranks = LineBreakRanks(loveNumber);
  // The allowed starts on the line, (start, fits], as indices [lo, hi).
  const auto lo = static_cast<std::size_t>(std::upper_bound(breaks.begin(), breaks.end(), start) -
                                           breaks.begin());
  const auto hi = static_cast<std::size_t>(
      std::upper_bound(breaks.begin() + static_cast<std::ptrdiff_t>(lo), breaks.end(), fits) -
      breaks.begin());
  if (lo == hi) {
    return start;
  }
  // A start the line may take, and one it takes without a second thought.
  const std::uint8_t most = std::max(kWeakRank, tolerance);
  const auto usable = [&ranks, most](std::size_t i) { return ranks[i] <= most; };
  // The last start before index `i` on the line that breaks no rule; hi if none.
  const auto usableBefore = [&](std::size_t i) {
    while (i > lo) {
      if (usable(--i)) {
        return i;
      }
    }
    return hi;
  };
  const std::size_t chosen = usableBefore(hi);
  if (chosen == hi) {
    // Every start on the line breaks a rule: give up the weakest (the lowest
    // rank, the rule written first), as late on the line as it can be.
    std::size_t best = lo;
    for (std::size_t i = lo + 1; i < hi; ++i) {
      if (ranks[i] <= ranks[best]) {
        best = i;
      }
    }
    return breaks[best];
  }
  const std::size_t greedy = breaks[chosen];
  const std::size_t room = m.Spacing(start, fits);

  if (greedy < m.trimmed && m.Spacing(greedy, m.trimmed) < kShortWord) {
    // The last line would hold one short word: give it the word before, if
    // the two fit on a line.
    const std::size_t earlier = usableBefore(chosen);
    if (earlier != hi && m.Spacing(breaks[earlier], m.length) <= room) {
      return breaks[earlier];
    }
  }
  if (ranks[chosen] > tolerance) {
    // A weak start, or one the tolerance takes only at need: end at the last
    // start before it taken freely, if the line keeps three quarters of its
    // text.
    const std::size_t full = m.Spacing(start, greedy);
    for (std::size_t i = chosen; i > lo;) {
      if (ranks[--i] <= tolerance) {
        if (m.Spacing(start, breaks[i]) * 4 >= full * 3) {
          return breaks[i];
        }
        break;
      }
    }
  }
  return greedy;
}

std::uint8_t HighestLineBreakRank(int loveNumber) noexcept
{
  const std::span<const std::uint8_t> ranks = LineBreakRanks(loveNumber);
  return ranks.empty() ? 0 : *std::max_element(ranks.begin(), ranks.end());
}

}  // namespace love
