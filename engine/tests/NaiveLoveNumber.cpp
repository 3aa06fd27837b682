// SPDX-License-Identifier: MIT
#include "NaiveLoveNumber.h"

#include <array>
#include <string>

namespace love::test {

// Adds the weights of the vowels in both names, ignoring ASCII case, then folds the total to one
// digit; NaiveCalcLoveNumber chains the two steps.
unsigned long long NaiveVowelSum(std::string_view yourName, std::string_view loverName)
{
  std::string joined(yourName);
  joined += loverName;

  std::string lower = joined;
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') {
      c = static_cast<char>(c - 'A' + 'a');
    }
  }

  struct VowelWeight {
    char vowel;
    unsigned weight;
  };
  constexpr std::array<VowelWeight, 5> kVowels = {
      {{'a', 1}, {'e', 5}, {'i', 1}, {'o', 2}, {'u', 2}}};
  unsigned long long sum = 0;
  for (const char c : lower) {
    for (const VowelWeight& v : kVowels) {
      if (c == v.vowel) {
        sum += v.weight;
        break;
      }
    }
  }
  return sum;
}

int NaiveFold(unsigned long long sum)
{
  while (sum >= 10) {
    const std::string digits = std::to_string(sum);
    // Only the two leading digits are added and the rest are dropped: 345 gives 3 + 4 = 7, and 199
    // gives 10, then 1. The loop condition guarantees that digits[1] exists.
    sum = static_cast<unsigned long long>(digits[0] - '0') +
          static_cast<unsigned long long>(digits[1] - '0');
  }
  return static_cast<int>(sum);
}

int NaiveCalcLoveNumber(std::string_view yourName, std::string_view loverName)
{
  return NaiveFold(NaiveVowelSum(yourName, loverName));
}

}  // namespace love::test
