// SPDX-License-Identifier: MIT
// Made by engine/line-breaks/make_table.py from the paragraphs, libthai's word
// boundaries, engine/line-breaks/phrases.txt and engine/line-breaks/rules.txt;
// do not edit. After a change of wording, phrases or rules, remake it with
//     python3 engine/line-breaks/make_table.py
// (the test line_breaks_table_is_current fails while it is stale).
#include "LineBreaks.h"

#include <array>
#include <cstddef>

namespace love {

namespace {

// For each paragraph, where a line may begin (kBreaksN), which of those
// starts are weak (kWeakN), in characters, and each start's rank (kRanksN).
// clang-format off
constexpr auto kBreaks0 = std::to_array<std::uint16_t>({
    13, 16, 23, 27, 29, 34, 37, 39, 42, 46, 50, 54, 57, 59, 64, 67, 70, 74, 76, 80, 83, 90, 96,
    99, 104, 109, 113, 116, 119, 126, 129, 132, 136, 139, 142, 144, 148, 153, 156, 159, 162, 167,
    169, 172, 175, 179, 182, 185, 187, 190, 193, 195, 201, 203, 206, 208, 211, 215, 218, 224,
    228, 231, 234, 241, 245, 249, 254, 258, 264, 273, 278, 281, 284, 289, 292, 295, 300, 303,
    305, 307, 310, 313, 316, 319, 321, 328, 334, 337, 340, 346, 353, 356, 359, 362, 365, 367,
    369, 376, 389, 392, 399, 403, 405, 410, 413, 415, 418, 422});
constexpr auto kWeak0 = std::to_array<std::uint16_t>({
    193, 340});
constexpr auto kRanks0 = std::to_array<std::uint8_t>({
    0, 8, 0, 0, 3, 8, 0, 0, 0, 8, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 8, 0, 0, 0, 8, 0, 0, 0, 0, 0, 0,
    0, 0, 8, 0, 0, 9, 0, 3, 0, 8, 0, 0, 0, 6, 0, 6, 2, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 6, 0,
    0, 0, 0, 0, 8, 8, 0, 0, 3, 0, 0, 6, 6, 6, 0, 3, 0, 0, 6, 0, 0, 0, 0, 6, 0, 3, 1, 0, 0, 0, 5,
    5, 2, 0, 0, 0, 0, 8, 0, 0, 3, 8, 0, 0, 0, 8});
constexpr auto kBreaks1 = std::to_array<std::uint16_t>({
    3, 6, 9, 15, 18, 21, 24, 28, 33, 36, 39, 45, 58, 64, 67, 70, 76, 81, 92, 95, 97, 102, 106,
    108, 111, 114, 121, 124, 127, 130, 137, 140, 143, 149, 153, 158, 164, 167, 171, 178, 181,
    183, 188, 190, 192, 199, 203, 214, 217, 224, 230, 233, 240, 247, 251, 253, 261, 263, 274,
    277, 283, 286, 293, 296, 299, 302, 306, 309, 313, 321, 323, 327, 329, 331, 336, 339, 342,
    345, 349, 353});
constexpr auto kWeak1 = std::to_array<std::uint16_t>({
    183});
constexpr auto kRanks1 = std::to_array<std::uint8_t>({
    5, 5, 0, 6, 0, 0, 3, 8, 0, 0, 0, 0, 0, 0, 0, 5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 5, 6, 0, 0, 8, 0,
    3, 8, 0, 0, 0, 0, 6, 0, 0, 0, 1, 0, 0, 4, 6, 0, 0, 0, 0, 6, 0, 4, 0, 8, 0, 0, 0, 0, 0, 0, 0,
    0, 5, 5, 0, 6, 0, 0, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0});
constexpr auto kBreaks2 = std::to_array<std::uint16_t>({
    5, 9, 20, 23, 26, 29, 32, 35, 41, 45, 49, 54, 56, 64, 67, 75, 82, 86, 93, 95, 101, 103, 105,
    109, 112, 116, 123, 126, 130, 133, 139, 141, 144, 148, 151, 157, 162, 165, 169, 173, 177,
    183, 186, 190, 193, 200, 202, 204, 208, 210, 215, 218, 221, 232, 235, 239, 242, 249, 256,
    263, 267, 273, 275, 279, 289, 292, 296, 304, 306, 311, 318, 321, 324, 327, 329, 331, 334,
    337, 340, 342, 345});
constexpr auto kWeak2 = std::to_array<std::uint16_t>({
    239});
constexpr auto kRanks2 = std::to_array<std::uint8_t>({
    0, 8, 0, 5, 5, 0, 0, 8, 6, 0, 3, 2, 0, 0, 0, 0, 0, 3, 2, 0, 0, 6, 6, 6, 6, 0, 0, 0, 6, 7, 2,
    0, 0, 6, 0, 0, 0, 0, 9, 9, 0, 6, 0, 3, 5, 2, 0, 0, 0, 0, 6, 6, 0, 0, 3, 1, 0, 0, 0, 0, 0, 0,
    0, 8, 0, 0, 8, 6, 6, 0, 0, 5, 5, 2, 0, 6, 0, 6, 0, 0, 0});
constexpr auto kBreaks3 = std::to_array<std::uint16_t>({
    2, 4, 6, 10, 15, 18, 23, 31, 34, 37, 40, 43, 47, 53, 55, 59, 62, 65, 71, 76, 78, 83, 85, 87,
    90, 92, 95, 98, 100, 102, 105, 108, 111, 114, 119, 122, 125, 127, 133, 136, 140, 142, 145,
    153, 162, 164, 169, 172, 175, 179, 184, 187, 189, 192, 194, 197, 202, 205, 211, 214, 221});
constexpr std::array<std::uint16_t, 0> kWeak3{};
constexpr auto kRanks3 = std::to_array<std::uint8_t>({
    3, 0, 0, 0, 6, 0, 8, 0, 3, 0, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3, 0, 8, 0, 0, 0, 0, 0, 6,
    6, 0, 6, 0, 3, 0, 0, 6, 6, 2, 0, 8, 0, 2, 0, 0, 0, 6, 0, 3, 0, 6, 0, 0, 9, 0, 0, 0, 0, 0});
constexpr auto kBreaks4 = std::to_array<std::uint16_t>({
    4, 8, 10, 13, 16, 21, 24, 27, 30, 36, 39, 41, 45, 50, 53, 61, 63, 65, 70, 76, 81, 84, 91, 93,
    97, 100, 105, 108, 113, 116, 120, 125, 128, 133, 140, 143, 151, 160, 164, 166, 169, 172, 175,
    178, 181, 185, 192, 195, 205, 208, 210, 212, 218, 220, 224, 227, 229, 237, 246, 248, 251, 254});
constexpr std::array<std::uint16_t, 0> kWeak4{};
constexpr auto kRanks4 = std::to_array<std::uint8_t>({
    8, 6, 6, 0, 6, 0, 5, 5, 0, 6, 0, 0, 6, 0, 3, 0, 0, 0, 0, 6, 0, 3, 2, 0, 6, 0, 6, 0, 0, 3, 0,
    0, 5, 0, 6, 0, 0, 0, 9, 0, 0, 0, 5, 5, 0, 8, 6, 0, 0, 3, 0, 0, 0, 0, 0, 3, 0, 0, 0, 0, 0, 0});
constexpr auto kBreaks5 = std::to_array<std::uint16_t>({
    3, 5, 8, 10, 15, 17, 23, 26, 29, 31, 35, 37, 41, 44, 50, 52, 55, 61, 65, 69, 73, 78, 81, 87,
    90, 94, 99, 103, 106, 109, 113, 116, 119, 121, 124, 127, 135, 143, 145, 150, 154, 162, 164,
    167, 177, 181, 188, 193, 196, 202, 205, 211, 215, 221, 227, 230, 233, 235});
constexpr std::array<std::uint16_t, 0> kWeak5{};
constexpr auto kRanks5 = std::to_array<std::uint8_t>({
    3, 6, 0, 0, 0, 0, 9, 0, 3, 6, 0, 6, 6, 7, 2, 0, 8, 6, 0, 8, 0, 0, 0, 0, 6, 0, 0, 0, 0, 6, 0,
    8, 0, 0, 0, 8, 0, 0, 0, 0, 0, 0, 3, 0, 0, 0, 0, 0, 0, 0, 3, 0, 8, 9, 0, 0, 0, 0});
constexpr auto kBreaks6 = std::to_array<std::uint16_t>({
    2, 5, 10, 18, 21, 29, 33, 36, 39, 42, 45, 48, 51, 54, 60, 63, 71, 74, 81, 83, 92, 95, 97,
    110, 113, 116, 124, 126, 128, 135, 138, 146, 148, 150, 156, 159, 165, 167, 171, 174, 178,
    181, 186, 189, 192, 194, 201, 204, 208});
constexpr std::array<std::uint16_t, 0> kWeak6{};
constexpr auto kRanks6 = std::to_array<std::uint8_t>({
    3, 0, 8, 0, 0, 0, 3, 0, 5, 5, 0, 0, 6, 0, 0, 0, 0, 5, 0, 0, 6, 0, 0, 0, 8, 0, 0, 0, 0, 0, 4,
    0, 3, 0, 6, 0, 0, 6, 0, 3, 6, 0, 0, 0, 0, 6, 0, 0, 0});
constexpr auto kBreaks7 = std::to_array<std::uint16_t>({
    12, 15, 18, 21, 24, 28, 31, 35, 38, 47, 56, 61, 65, 69, 73, 75, 77, 79, 82, 88, 91, 98, 102,
    110, 113, 115, 117, 120, 127, 131, 135, 138, 145, 148, 151, 158, 160, 162, 165, 168, 171,
    178, 181, 184, 187, 190, 196, 201, 204, 209, 212, 214, 223, 226, 233, 237, 241, 243, 249,
    252, 259, 262, 264, 267, 270, 274, 280, 286});
constexpr std::array<std::uint16_t, 0> kWeak7{};
constexpr auto kRanks7 = std::to_array<std::uint8_t>({
    0, 0, 5, 5, 0, 0, 0, 0, 0, 0, 0, 0, 9, 9, 9, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 5, 0, 0, 6, 0, 4, 4, 0, 3, 5, 5, 0, 0, 0, 0, 0, 0, 0, 6, 4, 0, 3, 9, 0, 0, 0, 0, 0,
    0, 6, 6, 0, 6, 6});
constexpr auto kBreaks8 = std::to_array<std::uint16_t>({
    5, 8, 11, 15, 17, 20, 29, 32, 35, 40, 46, 49, 53, 60, 63, 66, 71, 73, 77, 81, 85, 87, 91, 93,
    97, 102, 105, 108, 111, 114, 118, 120, 123, 126, 131, 138, 140, 148, 152, 155, 162, 164, 169,
    172, 178, 185, 193, 199, 202, 204, 209, 212, 216, 219, 223, 228, 231, 242, 245, 248, 251,
    253, 256, 260, 268, 271, 273, 280, 282});
constexpr std::array<std::uint16_t, 0> kWeak8{};
constexpr auto kRanks8 = std::to_array<std::uint8_t>({
    0, 0, 0, 0, 0, 0, 0, 0, 6, 0, 0, 0, 0, 0, 0, 8, 0, 0, 6, 0, 9, 9, 9, 9, 9, 0, 3, 5, 5, 0, 0,
    0, 6, 6, 0, 2, 0, 0, 6, 0, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 6, 0, 3, 0, 5, 5, 0, 6,
    0, 0, 0, 0, 0, 0, 0});
constexpr auto kBreaks9 = std::to_array<std::uint16_t>({
    2, 5, 8, 11, 14, 17, 20, 23, 28, 31, 38, 44, 50, 54, 62, 65, 73, 76, 79, 91, 99, 108, 111,
    117, 120, 126, 133, 136, 140, 145, 147, 152, 162, 166, 173, 176, 179, 186, 189, 192, 195,
    203, 206, 209, 212, 215, 221, 224, 228, 231, 235, 243, 246, 249, 253, 256, 258, 262, 266,
    273, 276, 280, 282, 288, 293, 304, 309, 314, 317, 324, 329, 333, 337, 340});
constexpr std::array<std::uint16_t, 0> kWeak9{};
constexpr auto kRanks9 = std::to_array<std::uint8_t>({
    3, 0, 5, 5, 0, 6, 0, 0, 6, 0, 0, 0, 0, 0, 0, 0, 6, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 6, 0, 3,
    0, 0, 0, 0, 0, 5, 0, 6, 0, 4, 0, 5, 5, 0, 0, 0, 0, 6, 0, 0, 0, 8, 0, 0, 3, 0, 0, 0, 6, 6, 2,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 6, 0});
constexpr auto kLineBreaks = std::to_array<std::span<const std::uint16_t>>({
    kBreaks0, kBreaks1, kBreaks2, kBreaks3, kBreaks4, kBreaks5, kBreaks6, kBreaks7, kBreaks8, kBreaks9});
constexpr auto kWeakLineBreaks = std::to_array<std::span<const std::uint16_t>>({
    kWeak0, kWeak1, kWeak2, kWeak3, kWeak4, kWeak5, kWeak6, kWeak7, kWeak8, kWeak9});
constexpr auto kLineBreakRanks = std::to_array<std::span<const std::uint8_t>>({
    kRanks0, kRanks1, kRanks2, kRanks3, kRanks4, kRanks5, kRanks6, kRanks7, kRanks8, kRanks9});
// clang-format on

template <typename T>
std::span<const T> Of(const std::array<std::span<const T>, 10>& table, int loveNumber) noexcept
{
  if (loveNumber < 0 || loveNumber >= static_cast<int>(table.size())) {
    return {};
  }
  return table[static_cast<std::size_t>(loveNumber)];
}

}  // namespace

std::span<const std::uint16_t> LineBreaks(int loveNumber) noexcept
{
  return Of(kLineBreaks, loveNumber);
}

std::span<const std::uint16_t> WeakLineBreaks(int loveNumber) noexcept
{
  return Of(kWeakLineBreaks, loveNumber);
}

std::span<const std::uint8_t> LineBreakRanks(int loveNumber) noexcept
{
  return Of(kLineBreakRanks, loveNumber);
}

}  // namespace love
