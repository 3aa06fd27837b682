// SPDX-License-Identifier: MIT
#include "PredictionTexts.h"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <iostream>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace {

// A paragraph decoded into code points, with the byte offset where each one
// starts (plus the end), so that code-point ranges can be compared as text.
struct Decoded {
  std::vector<char32_t> codePoints;
  std::vector<std::size_t> offsets;
};

// Strict UTF-8: rejects stray continuation bytes, truncated sequences,
// overlong forms, surrogates and values past U+10FFFF.
std::optional<Decoded> DecodeUtf8(std::string_view text)
{
  Decoded out;
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t length = 0;
    char32_t cp = 0;
    char32_t smallest = 0;
    if (lead < 0x80u) {
      length = 1;
      cp = lead;
    } else if ((lead & 0xE0u) == 0xC0u) {
      length = 2;
      cp = lead & 0x1Fu;
      smallest = 0x80;
    } else if ((lead & 0xF0u) == 0xE0u) {
      length = 3;
      cp = lead & 0x0Fu;
      smallest = 0x800;
    } else if ((lead & 0xF8u) == 0xF0u) {
      length = 4;
      cp = lead & 0x07u;
      smallest = 0x10000;
    } else {
      return std::nullopt;
    }
    if (text.size() - i < length) {
      return std::nullopt;
    }
    for (std::size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0u) != 0x80u) {
        return std::nullopt;
      }
      cp = (cp << 6) | (next & 0x3Fu);
    }
    if (cp < smallest || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
      return std::nullopt;
    }
    out.codePoints.push_back(cp);
    out.offsets.push_back(i);
    i += length;
  }
  out.offsets.push_back(text.size());
  return out;
}

Decoded MustDecode(int loveNumber)
{
  const std::optional<Decoded> decoded = DecodeUtf8(love::PredictionText(loveNumber));
  EXPECT_TRUE(decoded.has_value()) << "paragraph " << loveNumber << " is not valid UTF-8";
  return decoded.value_or(Decoded{});
}

struct Row {
  int loveNumber;
  std::string_view opening;
  std::size_t length;  // in code points, every combining mark counted
};

// clang-format off
constexpr auto kRows = std::to_array<Row>({
    {0, "ทุ่มเทเข้าไว้ไม่ผิดหวังแน่", 425},
    {1, "คุณกับเขาเข้าใจกันดี", 354},
    {2, "เพราะความเจ้าอารมณ์", 358},
    {3, "ใจคงจะต้องบอกลากันเพียงเท่านี้", 223},
    {4, "อย่าห่วงไปเลยคุณเอ๋ย", 264},
    {5, "ลองคบกันดูหน่อยจะเป็นไรไป", 241},
    {6, "มีเขาเพียงผู้เดียวที่ชิดใกล้", 212},
    {7, "ความสัมพันธ์ของคุณกับเขา", 288},
    {8, "ปล่อยให้มันเป็นไปตามวิถีชีวิตของมัน", 286},
    {9, "ใจของคุณกับเขานับได้ว่ารู้ใจกัน", 348},
});
// clang-format on

bool IsThaiCodePage(char32_t cp)
{
  return cp < 0x80 || (cp >= 0x0E01 && cp <= 0x0E3A) || (cp >= 0x0E3F && cp <= 0x0E5B);
}

bool IsConsonant(char32_t cp) { return cp >= 0x0E01 && cp <= 0x0E2E; }

// Marks written above or below the consonant: mai han-akat, the upper and
// lower vowels and phinthu, then maitaikhu.
bool IsVowelMark(char32_t cp)
{
  return cp == 0x0E31 || (cp >= 0x0E34 && cp <= 0x0E3A) || cp == 0x0E47;
}

// The four tone marks, thanthakhat, nikhahit and yamakkan.
bool IsToneMark(char32_t cp) { return cp >= 0x0E48 && cp <= 0x0E4E; }

TEST(PredictionTexts, EachLoveNumberHasItsOwnParagraphWithItsOpeningWords)
{
  std::set<std::string_view> seen;
  for (const Row& row : kRows) {
    const std::string_view text = love::PredictionText(row.loveNumber);
    EXPECT_EQ(text, love::PredictionTexts[static_cast<std::size_t>(row.loveNumber)])
        << "love number " << row.loveNumber;
    EXPECT_EQ(text.substr(0, row.opening.size()), row.opening) << "love number " << row.loveNumber;
    EXPECT_TRUE(seen.insert(text).second) << "love number " << row.loveNumber << " repeats a text";
  }
}

TEST(PredictionTexts, LengthsWithinFivePercentOfTheTable)
{
  for (const Row& row : kRows) {
    const std::size_t measured = MustDecode(row.loveNumber).codePoints.size();
    // The measured lengths, in the test log and in the XML report.
    std::cout << "love number " << row.loveNumber << ": " << measured << " code points\n";
    RecordProperty("length_" + std::to_string(row.loveNumber), static_cast<int>(measured));
    SCOPED_TRACE("love number " + std::to_string(row.loveNumber) + ": " + std::to_string(measured) +
                 " code points, table " + std::to_string(row.length));
    // Compare 20 * |measured - length| with length, i.e. within 5 %, in integers.
    const std::size_t gap = measured > row.length ? measured - row.length : row.length - measured;
    EXPECT_LE(20 * gap, row.length);
  }
}

TEST(PredictionTexts, OneParagraphOfWindows874Characters)
{
  for (const Row& row : kRows) {
    const std::string_view text = love::PredictionText(row.loveNumber);
    EXPECT_EQ(text.find_first_of("\r\n"), std::string_view::npos)
        << "love number " << row.loveNumber << " has a line break";
    const Decoded decoded = MustDecode(row.loveNumber);
    for (std::size_t i = 0; i < decoded.codePoints.size(); ++i) {
      EXPECT_TRUE(IsThaiCodePage(decoded.codePoints[i]))
          << "love number " << row.loveNumber << ", code point " << i << " is U+" << std::hex
          << static_cast<unsigned long>(decoded.codePoints[i]) << std::dec;
    }
  }
}

TEST(PredictionTexts, MarksSitOnAConsonantVowelBeforeTone)
{
  // A mark needs a consonant (or an earlier mark) under it, and a tone mark
  // comes after the vowel mark of its syllable, not before it.
  for (const Row& row : kRows) {
    const Decoded decoded = MustDecode(row.loveNumber);
    const std::vector<char32_t>& cps = decoded.codePoints;
    const std::string_view text = love::PredictionText(row.loveNumber);
    for (std::size_t i = 0; i < cps.size(); ++i) {
      if (!IsVowelMark(cps[i]) && !IsToneMark(cps[i])) {
        continue;
      }
      const std::size_t from = i >= 2 ? i - 2 : 0;
      const std::size_t to = i + 2 < cps.size() ? i + 2 : cps.size();
      const std::string_view around =
          text.substr(decoded.offsets[from], decoded.offsets[to] - decoded.offsets[from]);
      const char32_t before = i > 0 ? cps[i - 1] : U' ';
      EXPECT_TRUE(IsConsonant(before) || IsVowelMark(before) || IsToneMark(before))
          << "love number " << row.loveNumber << ", stray mark in \"" << around << "\"";
      EXPECT_FALSE(IsVowelMark(cps[i]) && IsToneMark(before))
          << "love number " << row.loveNumber << ", tone before vowel in \"" << around << "\"";
    }
  }
}

TEST(PredictionTexts, ZeroOpensAndClosesWithTheSameSentence)
{
  constexpr std::size_t kSentence = 49;
  const std::string_view text = love::PredictionText(0);
  const Decoded decoded = MustDecode(0);
  ASSERT_GT(decoded.codePoints.size(), 2 * kSentence);
  const std::size_t count = decoded.codePoints.size();
  const std::string_view head = text.substr(0, decoded.offsets[kSentence]);
  const std::string_view tail = text.substr(decoded.offsets[count - kSentence]);
  EXPECT_EQ(head, tail);
  // The repeated part is a whole sentence: a pause follows it at the start
  // and precedes it at the end.
  EXPECT_EQ(decoded.codePoints[kSentence], U' ');
  EXPECT_EQ(decoded.codePoints[count - kSentence - 1], U' ');
  EXPECT_NE(decoded.codePoints[kSentence - 1], U' ');
}

TEST(PredictionTexts, FiveEndsWithASpace)
{
  const std::string_view text = love::PredictionText(5);
  ASSERT_FALSE(text.empty());
  EXPECT_EQ(text.back(), ' ');
}

TEST(PredictionTexts, OutsideZeroToNineIsEmpty)
{
  for (const int loveNumber : {-2147483647 - 1, -1, 10, 11, 2147483647}) {
    EXPECT_TRUE(love::PredictionText(loveNumber).empty()) << "love number " << loveNumber;
  }
}

TEST(Utf8Decoding, RejectsMalformedInput)
{
  // The length checks above are only as good as the decoder behind them.
  const auto bad = std::to_array<std::string_view>({
      "\x80",              // stray continuation byte
      "\xE0\xB8",          // truncated three-byte sequence
      "\xE0\xB8\x41",      // continuation replaced by a letter
      "\xC0\xA0",          // overlong space
      "\xE0\x80\xA0",      // overlong space in three bytes
      "\xED\xA0\x80",      // surrogate
      "\xF4\x90\x80\x80",  // past U+10FFFF
      "\xFF",              // never a lead byte
  });
  for (const std::string_view text : bad) {
    EXPECT_FALSE(DecodeUtf8(text).has_value()) << testing::PrintToString(std::string(text));
  }
  const std::optional<Decoded> thai = DecodeUtf8("ก่ a");
  ASSERT_TRUE(thai.has_value());
  EXPECT_EQ(thai->codePoints, (std::vector<char32_t>{0x0E01, 0x0E48, U' ', U'a'}));
}

}  // namespace
