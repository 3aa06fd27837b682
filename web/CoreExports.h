// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>

// What the page asks of the core, as plain C functions over the module's
// memory: WebAssembly passes numbers only, so texts go as a pointer and a
// size. The page calls nothing else, and has no copy of any of it.
extern "C" {

// The love number of two names given as UTF-8 bytes (see love::CalcLoveNumber).
int LoveCalcLoveNumber(const char* yourName, std::size_t yourNameSize, const char* loverName,
                       std::size_t loverNameSize) noexcept;

// The paragraph of a love number as UTF-8: where it starts and how many bytes
// it has (none outside 0 to 9).
const char* LovePredictionText(int loveNumber) noexcept;
std::size_t LovePredictionTextSize(int loveNumber) noexcept;

// Where a line of that paragraph may begin, in UTF-16 code units (see
// love::LineBreaks): the first offset and how many there are.
const std::uint16_t* LoveLineBreaks(int loveNumber) noexcept;
std::size_t LoveLineBreakCount(int loveNumber) noexcept;

// Where a wrapped line of that paragraph that begins at `start` ends, when
// the text from `start` up to `fits` fits on it (see love::LineEnd).
std::size_t LoveLineEnd(int loveNumber, std::size_t start, std::size_t fits) noexcept;

// Whether a typed character may go into a name field: 1 or 0.
int LoveIsAcceptedNameChar(std::uint32_t code) noexcept;

// Room in the module's memory for the names the page passes in, and its
// release. Names have no length limit, so the room is taken per call.
void* LoveAllocate(std::size_t size) noexcept;
void LoveRelease(void* block) noexcept;
}
