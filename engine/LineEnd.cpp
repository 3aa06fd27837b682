// SPDX-License-Identifier: MIT
#include <algorithm>
#include <cstddef>
#include <span>
#include <string_view>

#include "LineBreaks.h"
#include "PredictionTexts.h"

namespace love {

namespace {

// Under this many characters, a word alone on the last line looks dropped.
constexpr std::size_t kShortWord = 4;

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

std::size_t LineEnd(int loveNumber, std::size_t start, std::size_t fits) noexcept
{
  const std::string_view text = PredictionText(loveNumber);
  const Measure m = MeasureOf(text);
  if (fits >= m.length || start >= m.length) {
    return m.length;
  }
  const std::span<const std::uint16_t> breaks = LineBreaks(loveNumber);
  const std::span<const std::uint16_t> weak = WeakLineBreaks(loveNumber);
  // The allowed starts on the line, (start, fits].
  const auto first = std::upper_bound(breaks.begin(), breaks.end(), start);
  const auto past = std::upper_bound(first, breaks.end(), fits);
  if (first == past) {
    return start;
  }
  auto chosen = std::prev(past);
  const std::size_t greedy = *chosen;
  const std::size_t room = m.Spacing(start, fits);

  if (greedy < m.trimmed && m.trimmed - greedy < kShortWord && chosen != first) {
    // The last line would hold one short word: give it the word before, if
    // the two fit on a line.
    const std::size_t earlier = *std::prev(chosen);
    if (m.Spacing(earlier, m.length) <= room) {
      return earlier;
    }
  }
  if (std::binary_search(weak.begin(), weak.end(), static_cast<std::uint16_t>(greedy))) {
    // End at the last start before it that is not weak, if the line keeps
    // three quarters of its text.
    const std::size_t full = m.Spacing(start, greedy);
    while (chosen != first) {
      --chosen;
      if (!std::binary_search(weak.begin(), weak.end(), *chosen)) {
        if (m.Spacing(start, *chosen) * 4 >= full * 3) {
          return *chosen;
        }
        break;
      }
    }
  }
  return greedy;
}

}  // namespace love
