// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>

namespace love::test {

// How many times the global operator new (any form) has been called in this
// program so far. A program that links AllocationCounter.cpp gets counting
// replacements of the global operator new and delete.
[[nodiscard]] std::size_t AllocationCount() noexcept;

}  // namespace love::test
