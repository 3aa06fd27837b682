// SPDX-License-Identifier: MIT
// The line-break table checked against libthai: its word breaker says where
// Thai words end, its cell iterator where a character cluster ends.
#include "LineBreaks.h"

#include <gtest/gtest.h>
#include <thai/thbrk.h>
#include <thai/thcell.h>
#include <thai/thwbrk.h>
#include <thai/thwchar.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "PredictionTexts.h"
#include "ThaiLineWords.h"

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

// Offsets strictly inside an occurrence of one of the words.
template <typename Words>
std::set<std::size_t> Inside(const std::u32string& text, const Words& words)
{
  std::set<std::size_t> out;
  for (const std::string_view word : words) {
    const std::u32string w = Decode(word);
    for (auto at = text.find(w); at != std::u32string::npos; at = text.find(w, at + 1)) {
      for (std::size_t i = at + 1; i < at + w.size(); ++i) {
        out.insert(i);
      }
    }
  }
  return out;
}

class LineBreaksOf : public testing::TestWithParam<int> {};

TEST_P(LineBreaksOf, AreLibthaiWordBoundariesOutsideTheWordsKeptWhole)
{
  const int loveNumber = GetParam();
  const std::u32string text = Decode(love::PredictionText(loveNumber));
  const std::span<const std::uint16_t> breaks = love::LineBreaks(loveNumber);
  ASSERT_FALSE(breaks.empty());

  std::size_t previous = 0;
  for (const std::uint16_t at : breaks) {
    EXPECT_GT(at, previous) << "not strictly increasing";
    previous = at;
  }
  EXPECT_LT(previous, text.size());

  const std::set<std::size_t> words = WordBoundaries(text);
  const std::set<std::size_t> cells = CellBoundaries(text);
  const std::set<std::size_t> kept = Inside(text, love::test::kWordsKeptWhole);
  for (const std::uint16_t at : breaks) {
    EXPECT_TRUE(words.contains(at))
        << at << " is not a word boundary: ..." << Encode(text.substr(at - 1, 2)) << "...";
    EXPECT_TRUE(cells.contains(at)) << at << " splits a cluster";
    EXPECT_FALSE(kept.contains(at))
        << "a line may begin inside a word kept whole: ..." << Encode(text.substr(at - 6, 6)) << "|"
        << Encode(text.substr(at, 6)) << "...";
  }
  // Everywhere else a line may begin at any word boundary: the table does not
  // run lines on past where a reader would end them. (A phrase newly kept
  // whole belongs in the tests' list too.)
  std::set<std::size_t> expected;
  for (const std::size_t at : words) {
    if (!kept.contains(at)) {
      expected.insert(at);
    }
  }
  EXPECT_EQ(std::set<std::size_t>(breaks.begin(), breaks.end()), expected)
      << "paragraph " << loveNumber;
}

TEST_P(LineBreaksOf, MarkEveryListedWeakJoinWeak)
{
  const int loveNumber = GetParam();
  const std::u32string text = Decode(love::PredictionText(loveNumber));
  const std::span<const std::uint16_t> breaks = love::LineBreaks(loveNumber);
  const std::span<const std::uint16_t> weak = love::WeakLineBreaks(loveNumber);
  const std::span<const std::uint8_t> ranks = love::LineBreakRanks(loveNumber);
  for (const std::uint16_t at : weak) {
    EXPECT_TRUE(std::ranges::binary_search(breaks, at)) << at << " is weak but not allowed";
  }
  for (const std::string_view join : love::test::kWeakJoins) {
    const std::size_t bar = Decode(join.substr(0, join.find('|'))).size();
    std::string joined(join);
    joined.erase(joined.find('|'), 1);
    const std::u32string j = Decode(joined);
    for (auto at = text.find(j); at != std::u32string::npos; at = text.find(j, at + 1)) {
      const auto start = static_cast<std::uint16_t>(at + bar);
      const auto found = std::ranges::lower_bound(breaks, start);
      if (found != breaks.end() && *found == start) {
        // Weak, or worse: a rule may say no there too.
        const std::uint8_t rank = ranks[static_cast<std::size_t>(found - breaks.begin())];
        EXPECT_GE(rank, 1) << Encode(text.substr(at, j.size())) << " at " << start
                           << " is not marked weak";
        EXPECT_EQ(std::ranges::binary_search(weak, start), rank == 1) << start;
      }
    }
  }
}

// Where the tests' reading says no line begins (kRuledJoins), the table
// ranks the start above a weak one, so a line takes it only where it has no
// other; and every rank is 0, 1 (the weak ones) or a rule's.
TEST_P(LineBreaksOf, RankEveryRuledJoinAboveTheWeak)
{
  const int loveNumber = GetParam();
  const std::u32string text = Decode(love::PredictionText(loveNumber));
  const std::u32string spaced = U' ' + text;
  const std::span<const std::uint16_t> breaks = love::LineBreaks(loveNumber);
  const std::span<const std::uint8_t> ranks = love::LineBreakRanks(loveNumber);
  const std::span<const std::uint16_t> weak = love::WeakLineBreaks(loveNumber);
  ASSERT_EQ(ranks.size(), breaks.size());
  for (std::size_t i = 0; i < breaks.size(); ++i) {
    EXPECT_EQ(ranks[i] == 1, std::ranges::binary_search(weak, breaks[i])) << breaks[i];
    EXPECT_LE(ranks[i], 1 + love::test::kRuleCount) << breaks[i];
  }
  std::set<std::size_t> ruled;
  for (const auto& [rule, join] : love::test::kRuledJoins) {
    const std::size_t bar = Decode(join.substr(0, join.find('|'))).size();
    std::string joined(join);
    joined.erase(joined.find('|'), 1);
    const std::u32string j = Decode(joined);
    for (auto at = spaced.find(j); at != std::u32string::npos; at = spaced.find(j, at + 1)) {
      ruled.insert(at + bar - 1);
      const auto found = std::ranges::lower_bound(breaks, static_cast<std::uint16_t>(at + bar - 1));
      if (found != breaks.end() && *found == at + bar - 1) {
        EXPECT_GE(ranks[static_cast<std::size_t>(found - breaks.begin())], 2)
            << rule << ": " << Encode(text.substr(at + bar - 1 - std::min(at + bar - 1, 6ul), 12))
            << " at " << at + bar - 1 << " is not ruled out";
      }
    }
  }
  // And the other way round: the rules take nothing the reading keeps.
  for (std::size_t i = 0; i < breaks.size(); ++i) {
    if (ranks[i] >= 2) {
      EXPECT_TRUE(ruled.contains(breaks[i]))
          << Encode(text.substr(breaks[i] - std::min<std::size_t>(breaks[i], 6), 12)) << " at "
          << breaks[i] << " is ruled out, but no reader's case says so";
    }
  }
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

TEST(LineBreaks, EveryListedWordIsInSomeParagraph)
{
  // A listed word that no paragraph holds any longer checks nothing.
  for (const std::string_view word : love::test::kWordsKeptWhole) {
    bool found = false;
    for (int n = 0; n <= 9 && !found; ++n) {
      found = love::PredictionText(n).find(word) != std::string_view::npos;
    }
    EXPECT_TRUE(found) << word;
  }
}

TEST(LineBreaks, NoneOutsideTheTable)
{
  EXPECT_TRUE(love::LineBreaks(-1).empty());
  EXPECT_TRUE(love::LineBreaks(10).empty());
  EXPECT_TRUE(love::WeakLineBreaks(-1).empty());
  EXPECT_TRUE(love::WeakLineBreaks(10).empty());
  EXPECT_TRUE(love::LineBreakRanks(-1).empty());
  EXPECT_TRUE(love::LineBreakRanks(10).empty());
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

namespace {

TEST(LineEnd, Cases)
{
  // Paragraph 0 as the cases see it: lines may begin at ...187, 190, 193...
  // (190 before ถาม, 193 the weak start in ถาม|ใจ, 195), and at 415, 418 and 422,
  // before its last word ดวง; it is 425 characters long.
  struct Case {
    const char* what;
    std::size_t start;
    std::size_t fits;
    std::size_t end;
  };
  constexpr auto kCases = std::to_array<Case>({
      {"the rest fits: the paragraph's end", 380, 425, 425},
      {"the rest fits with room to spare", 380, 600, 425},
      {"no allowed start fits: the line's own start", 0, 12, 0},
      {"the last allowed start that fits", 150, 189, 187},
      {"an allowed start right at the limit", 150, 190, 190},
      {"a weak start gives way to the word before", 150, 193, 190},
      {"also when the line could hold some of the next word", 150, 194, 190},
      {"a weak start stays if the line would lose over a quarter", 187, 193, 193},
      {"a short last word takes the word before with it", 380, 424, 418},
      {"unless the line has no other word to give", 418, 424, 422},
  });
  for (const Case& c : kCases) {
    EXPECT_EQ(love::LineEnd(0, c.start, c.fits), c.end) << c.what;
  }
  EXPECT_EQ(love::LineEnd(-1, 0, 10), 0u) << "no paragraph";
}

}  // namespace

namespace {

TEST(LineEnd, JudgesALoneLastWordByItsSpacingCharacters)
{
  // The width a word takes is its spacing characters: จริง is four
  // characters but three wide, and goes down with the word before; เสมอ is
  // four wide and stays alone. Either way off by one, one of them fails.
  struct Case {
    const char* what;
    int loveNumber;
    std::size_t start;
    std::size_t fits;
    std::size_t end;
  };
  constexpr auto kCases = std::to_array<Case>({
      // Paragraph 6 may break at ...201, 204 before เป็น and 208 before จริง.
      {"จริง (three wide) takes เป็น with it", 6, 181, 211, 204},
      // Paragraph 9: 333 before ใกล้, 337 (กัน, which leans), 340 before เสมอ.
      {"เสมอ (four wide) is left alone", 9, 309, 343, 340},
  });
  for (const Case& c : kCases) {
    EXPECT_EQ(love::LineEnd(c.loveNumber, c.start, c.fits), c.end) << c.what;
  }
}

TEST(LineEnd, GivesTheRulesUpWeakestFirst)
{
  // Paragraph 0 near its end: 403 before ขอ, 405 in ขอ|เพียง (a short
  // opening word left alone: the rule given up first of these), 410 in
  // เพียง|มอบ (a word bound to the next), 413 before ใจ.
  struct Case {
    const char* what;
    std::size_t start;
    std::size_t fits;
    std::uint8_t tolerance;
    std::size_t end;
  };
  constexpr auto kCases = std::to_array<Case>({
      {"a start that breaks no rule comes first", 403, 414, 0, 413},
      {"where every start breaks one, the weakest rule gives way", 403, 412, 0, 405},
      {"however late the stronger one is", 403, 410, 0, 405},
      {"and where only one start fits, that one", 405, 412, 0, 410},
      {"a tolerance takes the rules it covers as freely as a good start", 403, 412, 8, 410},
      {"and no further", 403, 412, 3, 405},
  });
  for (const Case& c : kCases) {
    EXPECT_EQ(love::LineEnd(0, c.start, c.fits, c.tolerance), c.end) << c.what;
  }
}

TEST(LeastTolerance, TheLeastThatShowsTheParagraphWholeAndLeavesItLaidOutSo)
{
  // A box that shows paragraph n whole from tolerance `need` on, for every
  // need from none to past the highest rank (a box nothing helps).
  for (int n = 0; n <= 9; ++n) {
    const std::uint8_t highest = love::HighestLineBreakRank(n);
    ASSERT_GT(highest, 1) << "paragraph " << n << " has rules to give up";
    for (int need = 0; need <= highest + 1; ++need) {
      std::vector<int> tried;
      const std::uint8_t chosen = love::LeastTolerance(n, [&](std::uint8_t tolerance) {
        tried.push_back(tolerance);
        return tolerance >= need;
      });
      const int expected = need <= highest ? need : 0;
      EXPECT_EQ(chosen, expected) << "paragraph " << n << ", need " << need;
      EXPECT_EQ(tried.back(), expected)
          << "left laid out as chosen: paragraph " << n << ", need " << need;
      if (need > highest) {
        EXPECT_LE(tried.size(), 3U) << "a box nothing helps is not tried at every rank: "
                                    << "paragraph " << n;
      }
    }
  }
  int calls = 0;
  EXPECT_EQ(love::LeastTolerance(10, [&](std::uint8_t) { return ++calls, false; }), 0);
  EXPECT_EQ(calls, 1) << "outside 0 to 9 there is nothing to loosen";
}

}  // namespace
