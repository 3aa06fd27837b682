// SPDX-License-Identifier: MIT
#include "LoveNumber.h"

#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <ostream>
#include <random>
#include <string>
#include <string_view>

namespace {

// Checks the love number in three ways: a table of name pairs, a list of raw sums given straight
// to the fold, and generated input. Each table row carries the expected sum as well as the
// expected digit, so a failure shows whether weighing or folding went wrong. The row's text also
// becomes part of its test name. The later tests reach what short names can't: long runs of the
// heaviest vowel and arbitrary bytes in either order.
struct LoveCase {
  const char* what;
  std::string yourName;
  std::string loverName;
  unsigned long long rawSum;
  int loveNumber;
};

// Lets a failure name the case instead of dumping its bytes.
void PrintTo(const LoveCase& c, std::ostream* os) { *os << c.what; }

class LoveNumberCases : public testing::TestWithParam<LoveCase> {};

TEST_P(LoveNumberCases, SumAndFold)
{
  const LoveCase& c = GetParam();
  // Weighs the joined names, while the next line weighs each name separately and adds the sums;
  // both must lead to the same result.
  EXPECT_EQ(love::VowelWeightSum(c.yourName + c.loverName), c.rawSum) << c.what;
  EXPECT_EQ(love::CalcLoveNumber(c.yourName, c.loverName), c.loveNumber) << c.what;
  EXPECT_EQ(love::CalcLoveNumber(c.loverName, c.yourName), c.loveNumber) << c.what << " swapped";
}

std::string Bytes128To255()
{
  std::string s;
  // The counter is an int because an unsigned char could never reach 256 and the loop would not
  // end.
  for (int b = 128; b < 256; ++b) {
    s.push_back(static_cast<char>(b));
  }
  return s;
}

INSTANTIATE_TEST_SUITE_P(
    Table, LoveNumberCases,
    testing::Values(
        LoveCase{"one a", "a", "b", 1, 1}, LoveCase{"typical use", "Somchai", "Malee", 15, 6},
        LoveCase{"capital vowels", "AEIOU", "x", 11, 2}, LoveCase{"no vowels", "xyz", "bcd", 0, 0},
        LoveCase{"95 -> 14 -> 5", std::string(19, 'e'), "b", 95, 5},
        LoveCase{"100 -> 1", std::string(20, 'e'), "x", 100, 1},
        LoveCase{"105 -> 1, third digit dropped", std::string(21, 'e'), "x", 105, 1},
        LoveCase{"spaces only", "   ", "xyz", 0, 0}, LoveCase{"y is no vowel", "yYyY", "q", 0, 0},
        LoveCase{"Bob and Alice", "Bob", "Alice", 9, 9}, LoveCase{"each weight", "a", "e", 6, 6},
        LoveCase{"o and u weigh 2", "ou", "OU", 8, 8},
        LoveCase{"digits and punctuation", "0123456789!@#$%^&*()[]{}`~", "-_=+\\|;:'\",.<>/?", 0,
                 0},
        LoveCase{"bytes 128-255 weigh nothing", Bytes128To255(), "x", 0, 0},
        // 0xC1 and 0xE5 are "A" and "e" with the high bit set; they must not fold onto vowels.
        LoveCase{"high-bit look-alikes", "\xC1\xC5\xC9\xCF\xD5", "\xE1\xE5\xE9\xEF\xF5", 0, 0},
        LoveCase{"Thai in UTF-8", "\xE0\xB8\xAA\xE0\xB8\xA1\xE0\xB8\x8A\xE0\xB8\xB2\xE0\xB8\xA2",
                 "Ann", 1, 1},
        LoveCase{"NUL bytes", std::string("a\0e", 3), "i", 7, 7}),
    [](const testing::TestParamInfo<LoveCase>& param) {
      // Readable, unique test names: the case's words, then its index.
      std::string name;
      for (const char c : std::string_view(param.param.what)) {
        // GoogleTest names can't hold spaces or punctuation, so "95 -> 14 -> 5" becomes
        // "95____14____5". The cast matters because isalnum is undefined for negative char values.
        name.push_back(std::isalnum(static_cast<unsigned char>(c)) != 0 ? c : '_');
      }
      return name + "_" + std::to_string(param.index);
    });

TEST(FoldLoveSum, AddsOnlyTheFirstTwoDigits)
{
  struct FoldCase {
    unsigned long long sum;
    int folded;
  };
  // 5678 tells the rule apart from a full digit sum: 56 -> 11 -> 2, where adding all four digits
  // would end at 8.
  const auto cases = std::to_array<FoldCase>({
      {0, 0},
      {9, 9},
      {10, 1},
      {18, 9},
      {19, 1},
      {99, 9},
      {100, 1},
      {105, 1},
      {199, 1},
      {999, 9},
      {1000, 1},
      {5678, 2},
      {95, 5},
      {28, 1},
      {9999999999ULL, 9},
      {18446744073709551615ULL, 9},  // 18 -> 9
  });
  for (const auto& c : cases) {
    EXPECT_EQ(love::FoldLoveSum(c.sum), c.folded) << c.sum;
  }
}

TEST(CalcLoveNumber, LongNamesDoNotOverflow)
{
  // Far more than 32 bits of weight would hold if summed per byte into a small type.
  const std::string manyE(3'000'000, 'E');  // 15,000,000
  // A full batch of 51 rounds brings every byte-sized lane to exactly 255; one more round of 'E'
  // would wrap it.
  EXPECT_EQ(love::VowelWeightSum(manyE), 15'000'000ULL);
  EXPECT_EQ(love::CalcLoveNumber(manyE, ""), 6);  // 15,000,000 -> 1 + 5
}

TEST(CalcLoveNumber, SwappingNamesNeverChangesTheNumber)
{
  std::mt19937 rng(20261222);
  std::uniform_int_distribution<int> byte(0, 255);
  // Lengths up to 40 fall on both sides of the 32-byte block, so the block loop and the tail loop
  // both run.
  std::uniform_int_distribution<int> length(0, 40);
  for (int i = 0; i < 5000; ++i) {
    std::string a(static_cast<std::size_t>(length(rng)), '\0');
    std::string b(static_cast<std::size_t>(length(rng)), '\0');
    for (char& c : a) {
      c = static_cast<char>(byte(rng));
    }
    for (char& c : b) {
      c = static_cast<char>(byte(rng));
    }
    const int n = love::CalcLoveNumber(a, b);
    ASSERT_GE(n, 0);
    ASSERT_LE(n, 9);
    ASSERT_EQ(n, love::CalcLoveNumber(b, a)) << "pair " << i;
    // Joining shifts the second name's bytes to other lanes and blocks, which must not change the
    // sum.
    ASSERT_EQ(n, love::FoldLoveSum(love::VowelWeightSum(a + b))) << "pair " << i;
  }
}

}  // namespace
