// SPDX-License-Identifier: MIT
// The median that the benchmarks report their rounds by.
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

namespace love::bench {

inline double Median(std::vector<double> values)
{
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace love::bench
