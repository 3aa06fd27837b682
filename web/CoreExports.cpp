// SPDX-License-Identifier: MIT
#include "CoreExports.h"

#include "LineBreaks.h"
#include "LoveNumber.h"
#include "NameFilter.h"
#include "PredictionTexts.h"

#include <cstdlib>
#include <string_view>

extern "C" {

// Both sizes count bytes, so neither name needs a terminating zero. An exception leaving any of
// these noexcept functions would end the program instead of reaching the page.
int LoveCalcLoveNumber(const char* yourName, std::size_t yourNameSize, const char* loverName,
                       std::size_t loverNameSize) noexcept
{
  return love::CalcLoveNumber(std::string_view(yourName, yourNameSize),
                              std::string_view(loverName, loverNameSize));
}

const char* LovePredictionText(int loveNumber) noexcept
{
  // Only the start crosses here; the reader must take the length from LovePredictionTextSize with
  // the same number.
  return love::PredictionText(loveNumber).data();
}

std::size_t LovePredictionTextSize(int loveNumber) noexcept
{
  return love::PredictionText(loveNumber).size();
}

const std::uint16_t* LoveLineBreaks(int loveNumber) noexcept
{
  return love::LineBreaks(loveNumber).data();
}

std::size_t LoveLineBreakCount(int loveNumber) noexcept
{
  // Counts 16-bit elements, not bytes: 3 breaks occupy 6 bytes from LoveLineBreaks.
  return love::LineBreaks(loveNumber).size();
}

std::size_t LoveLineEnd(int loveNumber, std::size_t start, std::size_t fits) noexcept
{
  return love::LineEnd(loveNumber, start, fits);
}

int LoveIsAcceptedNameChar(std::uint32_t code) noexcept
{
  return love::IsAcceptedNameChar(code) ? 1 : 0;
}

// Asking for 0 bytes takes 1, because malloc(0) may return null; null here therefore means only
// that memory ran out.
void* LoveAllocate(std::size_t size) noexcept
{
  // NOLINTNEXTLINE(cppcoreguidelines-no-malloc): the page frees it with LoveRelease
  return std::malloc(size == 0 ? 1 : size);
}

// Null is accepted and does nothing.
void LoveRelease(void* block) noexcept
{
  // NOLINTNEXTLINE(cppcoreguidelines-no-malloc): taken with LoveAllocate
  std::free(block);
}
}
