// SPDX-License-Identifier: MIT
#pragma once

// What the window must show, written down here or worked out by the naive
// reference, never asked of the engine the window calls: a fault there must
// not be able to set the tests' expectations too.

#include "NaiveLoveNumber.h"

#include <QByteArray>
#include <QCryptographicHash>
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

// The last words of each paragraph (5 ends in a space, which belongs to it).
inline constexpr std::array<std::string_view, 10> kParagraphClosings = {
    "ขอเพียงมอบใจให้ทั้งดวง",
    "ก็ย่อมมีคนอิจฉาและคอยแซวอยู่เป็นธรรมดา",
    "ได้รักกันไปอีกนานแสนนาน",
    "ที่เข้าใจคุณมากกว่าเขา",
    "คุณก็ไม่มีวันเปลี่ยนใจไปจากเขาแน่นอน",
    "แต่พยายามอย่าจู้จี้จุกจิกกับเขาจนเกินไป ",
    "และช่วยกันสร้างฝันที่มีร่วมกันให้เป็นจริง",
    "ความรักที่มีให้กันนั้นมั่นคงที่สุดแล้ว",
    "คู่ชีวิตที่มีความสุขไปตลอดกาล",
    "เพราะหัวใจของทั้งคู่ยังคงอยู่ใกล้กันเสมอ",
};

// Each paragraph's length in characters (UTF-16 code units: Thai has no
// surrogates), combining marks counted, and the SHA-256 of its UTF-8 bytes:
// the ends show which paragraph it is and that neither end was cut or
// changed; the sum pins every word in between. The same figures as
// tests/e2e/expected.py, which says how to remake them after a change of wording.
inline constexpr std::array<qsizetype, 10> kParagraphLengths = {425, 359, 354, 224, 260,
                                                                242, 212, 290, 289, 344};
inline constexpr std::array<std::string_view, 10> kParagraphSha256 = {
    "d2f620bbbdf8aaad7c79fdc10b26f94919d5afc47578d21118ca844045828dd4",
    "e07881dff6484a13c8033391afad9af47274437655aa5c898a96d5cfabb4c1fa",
    "bac08dbe6c6b80e7d8ee58ff613be59b3125b3b6b4f9340f27ade8aa2f3c9872",
    "ece03f087d3d5d233d1521d45f728a04540e51a1cfdfc40c4e82339d94561fab",
    "fe379a7304f3dcfbd1073092b2e0c2871ad930e1f081f58218ef882c7d5ca508",
    "fc9c1fe1868c041ea1f7648112130d36f2253d69c9515fe37679746638e3059a",
    "ca049d10ad3c8e474fcdba920ba60b95b6ae0470794cb69ec49a82665411edbe",
    "90eaa616ea0510658816ff38d2ca6baee921bb4ccd1c954003671a655736bdda",
    "5ceec45d98f11d72b154b3cd07af176df18818d2f2415299b38f438bd2acb329",
    "471d14c8401bf3be031a8adb16fe8acf0938f89e0961f419fed0e425a2821bf3",
};

// What is wrong with a prediction box's text as the paragraph of that love
// number; empty when it is that paragraph, whole.
[[nodiscard]] inline QString ParagraphFault(const QString& shown, int loveNumber)
{
  const auto at = static_cast<std::size_t>(loveNumber);
  const std::string_view closing = kParagraphClosings.at(at);
  const QString number = QString::number(loveNumber);
  if (!shown.startsWith(ParagraphOpening(loveNumber))) {
    return QStringLiteral("does not open as paragraph %1: %2").arg(number, shown.left(30));
  }
  if (!shown.endsWith(QString::fromUtf8(closing.data(), static_cast<qsizetype>(closing.size())))) {
    return QStringLiteral("paragraph %1 does not end as it should: ...%2")
        .arg(number, shown.right(30));
  }
  if (shown.size() != kParagraphLengths.at(at)) {
    return QStringLiteral("paragraph %1 is %2 characters, not %3")
        .arg(number, QString::number(shown.size()), QString::number(kParagraphLengths.at(at)));
  }
  const QByteArray sum =
      QCryptographicHash::hash(shown.toUtf8(), QCryptographicHash::Sha256).toHex();
  if (sum.toStdString() != kParagraphSha256.at(at)) {
    return QStringLiteral("paragraph %1 has its ends and length but other words in between")
        .arg(number);
  }
  return {};
}

// Whether a prediction box's text is the paragraph of that love number, whole.
[[nodiscard]] inline bool IsParagraphOf(const QString& shown, int loveNumber)
{
  return ParagraphFault(shown, loveNumber).isEmpty();
}

// The love number of two names as the window passes them on, in UTF-8.
[[nodiscard]] inline int ExpectedLoveNumber(const QString& yourName, const QString& loverName)
{
  const QByteArray a = yourName.toUtf8();
  const QByteArray b = loverName.toUtf8();
  return love::test::NaiveCalcLoveNumber({a.constData(), static_cast<std::size_t>(a.size())},
                                         {b.constData(), static_cast<std::size_t>(b.size())});
}
