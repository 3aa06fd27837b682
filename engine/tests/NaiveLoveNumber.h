// SPDX-License-Identifier: MIT
#pragma once

#include <string_view>

namespace love::test {

// The love number worked out step by step as it is defined, with no thought
// for speed: join the names into a new text, lower-case a copy of it, compare
// every character with the five vowels, and fold the sum through its decimal
// digits. The baseline the benchmarks measure the engine against, and an
// independent reference for the tests.
[[nodiscard]] unsigned long long NaiveVowelSum(std::string_view yourName,
                                               std::string_view loverName);
[[nodiscard]] int NaiveFold(unsigned long long sum);
[[nodiscard]] int NaiveCalcLoveNumber(std::string_view yourName, std::string_view loverName);

}  // namespace love::test
