// SPDX-License-Identifier: MIT
#pragma once

// What the window must show, written down here or worked out by the naive
// reference, never asked of the engine the window calls: a fault there must
// not be able to set the tests' expectations too.

#include "NaiveLoveNumber.h"

#include <QByteArray>
#include <QString>

#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>

// The character codes the name fields accept: bell, backspace, tab, carriage
// return, space, A to Z and a to z, as ranges of codes.
struct CodeRange {
  char32_t first;
  char32_t last;
};
inline constexpr std::array<CodeRange, 7> kAcceptedNameCodes = {{
    {7, 7},
    {8, 8},
    {9, 9},
    {13, 13},
    {32, 32},
    {65, 90},
    {97, 122},
}};

[[nodiscard]] inline bool IsListedAsAccepted(char32_t code)
{
  return std::ranges::any_of(kAcceptedNameCodes, [code](const CodeRange& range) {
    return code >= range.first && code <= range.last;
  });
}

// The first words of the paragraph of each love number, 0 to 9.
inline constexpr std::array<std::string_view, 10> kParagraphOpenings = {
    "ทุ่มเทเข้าไว้ไม่ผิดหวังแน่",       "คุณกับเขาเข้าใจกันดี",     "เพราะความเจ้าอารมณ์",
    "ใจคงจะต้องบอกลากันเพียงเท่านี้", "อย่าห่วงไปเลยคุณเอ๋ย",    "ลองคบกันดูหน่อยจะเป็นไรไป",
    "มีเขาเพียงผู้เดียวที่ชิดใกล้",      "ความสัมพันธ์ของคุณกับเขา", "ปล่อยให้มันเป็นไปตามวิถีชีวิตของมัน",
    "ใจของคุณกับเขานับได้ว่ารู้ใจกัน",
};

[[nodiscard]] inline QString ParagraphOpening(int loveNumber)
{
  const std::string_view opening = kParagraphOpenings.at(static_cast<std::size_t>(loveNumber));
  return QString::fromUtf8(opening.data(), static_cast<qsizetype>(opening.size()));
}

// Whether a prediction box's text is the paragraph of that love number, by
// its first words.
[[nodiscard]] inline bool IsParagraphOf(const QString& shown, int loveNumber)
{
  return shown.startsWith(ParagraphOpening(loveNumber));
}

// The love number of two names as the window passes them on, in UTF-8.
[[nodiscard]] inline int ExpectedLoveNumber(const QString& yourName, const QString& loverName)
{
  const QByteArray a = yourName.toUtf8();
  const QByteArray b = loverName.toUtf8();
  return love::test::NaiveCalcLoveNumber({a.constData(), static_cast<std::size_t>(a.size())},
                                         {b.constData(), static_cast<std::size_t>(b.size())});
}
