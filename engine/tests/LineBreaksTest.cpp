// SPDX-License-Identifier: MIT
// The line-break table checked against libthai: its word breaker says where
// Thai words end, its cell iterator where a character cluster ends.
#include "LineBreaks.h"

#include <gtest/gtest.h>
#include <thai/thbrk.h>
#include <thai/thcell.h>
#include <thai/thwbrk.h>
#include <thai/thwchar.h>

#include <array>
#include <cstddef>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "PredictionTexts.h"

namespace {

// The texts' own tests check that they are valid UTF-8; this only decodes.
std::u32string Decode(std::string_view text)
{
  std::u32string out;
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const std::size_t length = lead < 0x80u ? 1 : lead < 0xE0u ? 2 : lead < 0xF0u ? 3 : 4;
    char32_t cp = length == 1 ? lead : lead & (0x7Fu >> length);
    for (std::size_t k = 1; k < length && i + k < text.size(); ++k) {
      cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3Fu);
    }
    out.push_back(cp);
    i += length;
  }
  return out;
}

std::string Encode(std::u32string_view text)
{
  std::string out;
  for (const char32_t cp : text) {
    if (cp < 0x80) {
      out.push_back(static_cast<char>(cp));
    } else {
      out.push_back(static_cast<char>(0xE0u | (cp >> 12)));
      out.push_back(static_cast<char>(0x80u | ((cp >> 6) & 0x3Fu)));
      out.push_back(static_cast<char>(0x80u | (cp & 0x3Fu)));
    }
  }
  return out;
}

struct BrkDeleter {
  void operator()(ThBrk* brk) const { th_brk_delete(brk); }
};

// libthai's word boundaries, as offsets strictly inside the text.
std::set<std::size_t> WordBoundaries(const std::u32string& text)
{
  static const std::unique_ptr<ThBrk, BrkDeleter> brk(th_brk_new(nullptr));
  std::vector<thwchar_t> wide(text.begin(), text.end());
  wide.push_back(0);
  std::vector<int> positions(text.size() + 1);
  const int count =
      th_brk_wc_find_breaks(brk.get(), wide.data(), positions.data(), positions.size());
  std::set<std::size_t> out;
  for (int i = 0; i < count; ++i) {
    const auto at = static_cast<std::size_t>(positions[static_cast<std::size_t>(i)]);
    if (at > 0 && at < text.size()) {
      out.insert(at);
    }
  }
  return out;
}

// libthai's cell (cluster) boundaries, strictly inside the text.
std::set<std::size_t> CellBoundaries(const std::u32string& text)
{
  std::vector<thchar_t> tis;
  for (const char32_t cp : text) {
    tis.push_back(cp < 0x80 ? static_cast<thchar_t>(cp) : th_uni2tis(static_cast<thwchar_t>(cp)));
  }
  std::set<std::size_t> out;
  for (std::size_t at = 0; at < tis.size();) {
    thcell_t cell{};
    at += th_next_cell(tis.data() + at, tis.size() - at, &cell, 1);
    if (at < tis.size()) {
      out.insert(at);
    }
  }
  return out;
}

// Compounds and set phrases that a reader expects on one line, with a
// paragraph each is known to be in. The table keeps every occurrence whole,
// in whichever paragraph.
struct Phrase {
  int loveNumber;
  std::u32string_view text;
};
constexpr auto kKeptWhole = std::to_array<Phrase>({
    {0, U"ทุ่มเทเข้าไว้"},
    {1, U"ยุ่งเกี่ยวกับ"},
    {5, U"ไม่ได้"},
    {6, U"ทุกหนทุกแห่ง"},
    {6, U"ร่วมกัน"},
    {7, U"คนรอบข้าง"},
    {9, U"คนรอบข้าง"},
    {9, U"แต่อย่างใด"},
});

std::set<std::size_t> InsideKeptPhrases(const std::u32string& text)
{
  std::set<std::size_t> out;
  for (const Phrase& phrase : kKeptWhole) {
    for (auto at = text.find(phrase.text); at != std::u32string::npos;
         at = text.find(phrase.text, at + 1)) {
      for (std::size_t i = at + 1; i < at + phrase.text.size(); ++i) {
        out.insert(i);
      }
    }
  }
  return out;
}

// The table as its source spells it, for pasting after a rewording.
std::string AsSource(const std::set<std::size_t>& offsets)
{
  std::string out;
  for (const std::size_t at : offsets) {
    out += (out.empty() ? "" : ", ") + std::to_string(at);
  }
  return out;
}

class LineBreaksOf : public testing::TestWithParam<int> {};

TEST_P(LineBreaksOf, AreLibthaiWordBoundariesButNotInsideKeptPhrases)
{
  const int loveNumber = GetParam();
  const std::u32string text = Decode(love::PredictionText(loveNumber));
  const std::span<const std::uint16_t> breaks = love::LineBreaks(loveNumber);

  std::size_t previous = 0;
  for (const std::uint16_t at : breaks) {
    EXPECT_GT(at, previous) << "not strictly increasing";
    previous = at;
  }
  EXPECT_LT(previous, text.size());

  const std::set<std::size_t> words = WordBoundaries(text);
  const std::set<std::size_t> cells = CellBoundaries(text);
  const std::set<std::size_t> kept = InsideKeptPhrases(text);
  for (const std::uint16_t at : breaks) {
    EXPECT_TRUE(words.contains(at))
        << at << " is not a word boundary: ..." << Encode(text.substr(at - 1, 2)) << "...";
    EXPECT_TRUE(cells.contains(at)) << at << " splits a cluster";
    EXPECT_FALSE(kept.contains(at)) << at << " splits a kept phrase";
  }

  // Every word boundary outside the kept phrases is in the table, so no line
  // has to run on past a word it could have ended at.
  std::set<std::size_t> expected;
  for (const std::size_t at : words) {
    if (!kept.contains(at)) {
      expected.insert(at);
    }
  }
  const std::set<std::size_t> actual(breaks.begin(), breaks.end());
  EXPECT_EQ(actual, expected) << "paragraph " << loveNumber << " wants {" << AsSource(expected)
                              << "}";
}

TEST_P(LineBreaksOf, OffsetsAreAlsoUtf16Indices)
{
  for (const char32_t cp : Decode(love::PredictionText(GetParam()))) {
    EXPECT_LT(cp, 0x10000u) << "U+" << std::hex << static_cast<unsigned long>(cp);
  }
}

TEST_P(LineBreaksOf, ClusterBoundariesAgreeWithLibthaiCells)
{
  // libthai's cells put a leading vowel in a cell of its own; a line that
  // ended with one would part it from its consonant, so those are refused.
  const std::u32string text = Decode(love::PredictionText(GetParam()));
  const std::set<std::size_t> cells = CellBoundaries(text);
  for (std::size_t at = 1; at < text.size(); ++at) {
    const bool afterLeadingVowel = text[at - 1] >= U'เ' && text[at - 1] <= U'ไ';
    EXPECT_EQ(love::IsClusterBoundary(text[at - 1], text[at]),
              cells.contains(at) && !afterLeadingVowel)
        << "at " << at << ": ..." << Encode(text.substr(at - 1, 2)) << "...";
  }
}

std::string LoveNumberName(const testing::TestParamInfo<int>& param)
{
  return "loveNumber" + std::to_string(param.param);
}

INSTANTIATE_TEST_SUITE_P(Paragraph, LineBreaksOf, testing::Range(0, 10), LoveNumberName);

TEST(LineBreaks, EveryKeptPhraseIsInItsParagraph)
{
  for (const Phrase& phrase : kKeptWhole) {
    EXPECT_NE(Decode(love::PredictionText(phrase.loveNumber)).find(phrase.text),
              std::u32string::npos)
        << Encode(phrase.text) << " not in paragraph " << phrase.loveNumber;
  }
}

TEST(LineBreaks, NoneOutsideTheTable)
{
  EXPECT_TRUE(love::LineBreaks(-1).empty());
  EXPECT_TRUE(love::LineBreaks(10).empty());
}

TEST(IsClusterBoundary, Cases)
{
  struct Case {
    char32_t previous;
    char32_t next;
    bool boundary;
  };
  constexpr auto kCases = std::to_array<Case>({
      {U'ก', U'ข', true},   // consonant, consonant
      {U'ก', U'า', true},   // SARA AA takes a cell of its own
      {U' ', U'ก', true},   // after a space
      {U'ก', U'่', false},   // tone mark
      {U'ก', U'ั', false},   // MAI HAN-AKAT
      {U'ก', U'ิ', false},   // upper vowel
      {U'ก', U'ุ', false},   // lower vowel
      {U'ก', U'็', false},   // MAITAIKHU
      {U'ก', U'์', false},   // THANTHAKHAT
      {U'ก', U'ำ', false},  // SARA AM
      {U'เ', U'ก', false},  // leading vowel
      {U'ไ', U'ก', false},  // leading vowel
      {U'ะ', U'ก', true},   // after a trailing vowel
  });
  for (const Case& c : kCases) {
    EXPECT_EQ(love::IsClusterBoundary(c.previous, c.next), c.boundary)
        << Encode(std::u32string{c.previous, c.next});
  }
}

}  // namespace
