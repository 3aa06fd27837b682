#include "LoveNumber.h"

#include <cstddef>

namespace love {

namespace {

// Weight of one byte. OR-ing 0x20 maps exactly "A"-"Z" onto "a"-"z" among the
// bytes that can then equal a vowel (0x41 -> 0x61 ...); every other byte that
// it moves lands on a non-vowel, so no other byte is lower-cased by accident.
// Branch-free so the loop below vectorises.
constexpr unsigned Weight(unsigned char byte) noexcept
{
  const unsigned lower = byte | 0x20U;
  return static_cast<unsigned>(lower == 'a') + 5U * static_cast<unsigned>(lower == 'e') +
         static_cast<unsigned>(lower == 'i') + 2U * static_cast<unsigned>(lower == 'o') +
         2U * static_cast<unsigned>(lower == 'u');
}

static_assert(Weight('A') == 1 && Weight('e') == 5 && Weight('I') == 1 && Weight('o') == 2 &&
              Weight('U') == 2 && Weight('y') == 0 && Weight(0xC1) == 0 && Weight(0xE5) == 0 &&
              Weight('@') == 0 && Weight('E' | 0x80U) == 0);

}  // namespace

unsigned long long VowelWeightSum(std::string_view text) noexcept
{
  // Sum in blocks small enough for a 32-bit lane (5 x 4096 fits easily), so the
  // inner loop stays narrow and the compiler can keep it in vector registers.
  constexpr std::size_t kBlock = 4096;
  unsigned long long total = 0;
  const auto* data = reinterpret_cast<const unsigned char*>(text.data());
  std::size_t left = text.size();
  while (left > 0) {
    const std::size_t n = left < kBlock ? left : kBlock;
    unsigned block = 0;
    for (std::size_t i = 0; i < n; ++i) {
      block += Weight(data[i]);
    }
    total += block;
    data += n;
    left -= n;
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
