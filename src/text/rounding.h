// Every quotient that becomes an integer (record counts, the search
// midpoint, centring columns, configuration numbers) rounds to the nearest
// integer with halves going to the even neighbour.
#pragma once

#include <cmath>
#include <cstdint>

namespace zem {

inline std::int64_t round_half_even(double x) {
  const double f = std::floor(x);
  const double diff = x - f;
  if (diff < 0.5) return static_cast<std::int64_t>(f);
  if (diff > 0.5) return static_cast<std::int64_t>(f) + 1;
  const auto fi = static_cast<std::int64_t>(f);
  return (fi % 2 == 0) ? fi : fi + 1;
}

}  // namespace zem
