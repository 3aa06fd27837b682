// SPDX-License-Identifier: MIT
#include "NameFilter.h"

#include <gtest/gtest.h>

#include <array>
#include <set>

namespace {

TEST(IsAcceptedNameChar, ExactlyTheListedCodesBelow256)
{
  std::set<char32_t> accepted = {7, 8, 9, 13, 32};
  for (char32_t c = U'A'; c <= U'Z'; ++c) {
    accepted.insert(c);
  }
  for (char32_t c = U'a'; c <= U'z'; ++c) {
    accepted.insert(c);
  }
  for (char32_t code = 0; code < 256; ++code) {
    EXPECT_EQ(love::IsAcceptedNameChar(code), accepted.count(code) == 1)
        << "code " << static_cast<unsigned long>(code);
  }
}

TEST(IsAcceptedNameChar, RefusesEverythingAbove255)
{
  // A code point that truncates to an accepted byte must still be refused.
  // 0x141 and 0x161 end in the byte of "A" and "a"; 0x110041 is past Unicode.
  const auto codes = std::to_array<char32_t>(
      {0x0E01, 0x0E2A, 0x0E48, 0x0141, 0x0161, 0xFF21, 0x1F496, 0x10FFFF, 0x110041, 0xFFFFFFFF});
  for (const char32_t code : codes) {
    EXPECT_FALSE(love::IsAcceptedNameChar(code)) << "code " << static_cast<unsigned long>(code);
  }
}

}  // namespace
