// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <string_view>

namespace love {

// The ten prediction paragraphs, indexed by love number, as UTF-8. Each is one
// paragraph of Thai with no line break; the display wraps it.
extern const std::array<std::string_view, 10> PredictionTexts;

// The paragraph of a love number. Outside 0 to 9 it yields the empty text
// rather than reading past the table.
[[nodiscard]] std::string_view PredictionText(int loveNumber) noexcept;

}  // namespace love
