// SPDX-License-Identifier: MIT
// Arbitrary bytes into CalcLoveNumber and IsAcceptedNameChar, checking what
// must hold for every input. The first two bytes (little-endian) choose where
// the rest is cut into the two names.
#include "LoveNumber.h"
#include "NaiveLoveNumber.h"
#include "NameFilter.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>

namespace {

void Require(bool holds, const char* property)
{
  if (!holds) {
    (void)std::fputs("love_fuzz: property broken: ", stderr);
    (void)std::fputs(property, stderr);
    (void)std::fputs("\n", stderr);
    std::abort();
  }
}

std::string VowelsOnly(std::string_view text)
{
  constexpr std::string_view kVowels = "aeiouAEIOU";
  std::string kept;
  for (const char c : text) {
    if (kVowels.find(c) != std::string_view::npos) {
      kept.push_back(c);
    }
  }
  return kept;
}

// The accepted set written out as a list, apart from the code under test:
// bell, backspace, tab, Enter, space and the English letters.
bool OnTheAcceptedList(char32_t code)
{
  constexpr std::string_view kAccepted =
      "\a\b\t\r ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  return code <= 0xFF && kAccepted.find(static_cast<char>(code)) != std::string_view::npos;
}

void CheckLoveNumber(std::string_view first, std::string_view second)
{
  const int number = love::CalcLoveNumber(first, second);
  Require(number >= 0 && number <= 9, "the love number is 0 to 9");
  Require(number == love::CalcLoveNumber(second, first), "swapping the names keeps the number");
  Require(number == love::CalcLoveNumber(VowelsOnly(first), VowelsOnly(second)),
          "only the vowels count");
  std::string joined(first);
  joined += second;
  Require(number == love::CalcLoveNumber(joined, ""), "the joined names give the same number");
  Require(number == love::test::NaiveCalcLoveNumber(first, second),
          "the number is the naive version's");
}

void CheckAcceptedSet(std::span<const std::uint8_t> bytes)
{
  // Each byte as a character code, and each group of four bytes as a 32-bit
  // code, so codes above 255 (that end in an accepted byte, too) come up.
  for (const std::uint8_t byte : bytes) {
    Require(love::IsAcceptedNameChar(byte) == OnTheAcceptedList(byte),
            "the accepted set, byte codes");
  }
  for (std::size_t i = 0; i + 4 <= bytes.size(); i += 4) {
    const char32_t code =
        static_cast<char32_t>(bytes[i]) | static_cast<char32_t>(bytes[i + 1]) << 8U |
        static_cast<char32_t>(bytes[i + 2]) << 16U | static_cast<char32_t>(bytes[i + 3]) << 24U;
    Require(love::IsAcceptedNameChar(code) == OnTheAcceptedList(code),
            "the accepted set, 32-bit codes");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  const std::span<const std::uint8_t> input(data, size);
  CheckAcceptedSet(input);

  std::size_t cut = 0;
  std::span<const std::uint8_t> names = input;
  if (input.size() >= 2) {
    names = input.subspan(2);
    cut = (static_cast<std::size_t>(input[0]) | static_cast<std::size_t>(input[1]) << 8U) %
          (names.size() + 1);
  }
  const std::string_view text(reinterpret_cast<const char*>(names.data()), names.size());
  CheckLoveNumber(text.substr(0, cut), text.substr(cut));
  return 0;
}
