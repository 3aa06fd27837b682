// SPDX-License-Identifier: MIT
#pragma once

#include <string_view>

namespace love {

// The love number, 0 to 9, of two names: the vowel weights of both names
// (a=1, e=5, i=1, o=2, u=2, capitals alike) summed and folded to one digit by
// adding the first two decimal digits until the sum is below 10.
//
// The names are byte strings. UTF-8 works as well as any single-byte code
// page: bytes outside "A"-"Z" and "a"-"z" never weigh anything.
[[nodiscard]] int CalcLoveNumber(std::string_view yourName, std::string_view loverName) noexcept;

// The raw vowel-weight sum of one text, before folding.
[[nodiscard]] unsigned long long VowelWeightSum(std::string_view text) noexcept;

// Folds a raw sum to the love number: while it is 10 or more, replace it by
// its first decimal digit plus its second (further digits are dropped).
[[nodiscard]] int FoldLoveSum(unsigned long long sum) noexcept;

}  // namespace love
