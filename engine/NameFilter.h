// SPDX-License-Identifier: MIT
#pragma once

namespace love {

// Whether a typed character may go into a name field: bell (7), backspace (8),
// tab (9), Enter (13), space and the English letters "A"-"Z", "a"-"z". Every
// other code, Thai letters and anything above 255 included, is refused.
[[nodiscard]] constexpr bool IsAcceptedNameChar(char32_t code) noexcept
{
  return code == 7 || code == 8 || code == 9 || code == 13 || code == 32 ||
         (code >= U'A' && code <= U'Z') || (code >= U'a' && code <= U'z');
}

}  // namespace love
