// SPDX-License-Identifier: MIT
#include "LoveNumber.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace love {

namespace {

// Weight of one byte. OR-ing 0x20 maps exactly "A"-"Z" onto "a"-"z" among the
// bytes that can then equal a vowel (0x41 -> 0x61 ...); every other byte that
// it moves lands on a non-vowel, so no other byte is lower-cased by accident.
// Branch-free and computed in a byte, so the loop below runs in byte-wide
// vector lanes.
constexpr unsigned char Weight(unsigned char byte) noexcept
{
  const auto lower = static_cast<unsigned char>(byte | 0x20U);
  return static_cast<unsigned char>(
      static_cast<unsigned>(lower == 'a') + 5U * static_cast<unsigned>(lower == 'e') +
      static_cast<unsigned>(lower == 'i') + 2U * static_cast<unsigned>(lower == 'o') +
      2U * static_cast<unsigned>(lower == 'u'));
}

static_assert(Weight('A') == 1 && Weight('e') == 5 && Weight('I') == 1 && Weight('o') == 2 &&
              Weight('U') == 2 && Weight('y') == 0 && Weight(0xC1) == 0 && Weight(0xE5) == 0 &&
              Weight('@') == 0 && Weight('E' | 0x80U) == 0);

}  // namespace

unsigned long long VowelWeightSum(std::string_view text) noexcept
{
  // The bytes are taken kLanes at a time into as many byte-sized partial sums,
  // which the compiler keeps in vector registers. A byte holds 255, and a
  // weight is at most 5, so after 51 rounds the partial sums are added up and
  // started again.
  constexpr std::size_t kLanes = 32;
  constexpr std::size_t kMaxRounds = 255 / 5;
  unsigned long long total = 0;
  const auto* data = reinterpret_cast<const unsigned char*>(text.data());
  std::size_t left = text.size();
  while (left >= kLanes) {
    const std::size_t rounds = std::min(left / kLanes, kMaxRounds);
    std::array<unsigned char, kLanes> lanes{};
    for (std::size_t r = 0; r < rounds; ++r) {
      for (std::size_t l = 0; l < kLanes; ++l) {
        lanes[l] = static_cast<unsigned char>(lanes[l] + Weight(data[r * kLanes + l]));
      }
    }
    unsigned chunk = 0;
    for (const unsigned char lane : lanes) {
      chunk += lane;
    }
    total += chunk;
    data += rounds * kLanes;
    left -= rounds * kLanes;
  }
  for (std::size_t i = 0; i < left; ++i) {
    total += Weight(data[i]);
  }
  return total;
}

int FoldLoveSum(unsigned long long sum) noexcept
{
  while (sum >= 10) {
    while (sum >= 100) {
      sum /= 10;  // keep only the first two digits
    }
    sum = sum / 10 + sum % 10;
  }
  return static_cast<int>(sum);
}

int CalcLoveNumber(std::string_view yourName, std::string_view loverName) noexcept
{
  // Joining the names first would give the same sum: weights only add up.
  return FoldLoveSum(VowelWeightSum(yourName) + VowelWeightSum(loverName));
}

}  // namespace love
