#pragma once
// Conversions of numbers to integer types that saturate instead of overflowing:
// a value beyond the target's range gives the nearest end of the range, NaN
// gives 0. Positions and sizes may come from pages, so every conversion of
// such a number to an integer goes through these.

#include <cmath>
#include <concepts>
#include <limits>
#include <utility>

namespace veyra {

// Truncates toward zero, as a cast does, then saturates.
template <std::integral I>
constexpr I saturating_cast(double value) {
  if (std::isnan(value)) return 0;
  // Both ends as doubles: the minimum is a power of two (or 0), exact; the
  // maximum plus one is a power of two, exact, and the first value too large.
  constexpr double lowest = static_cast<double>(std::numeric_limits<I>::min());
  constexpr double beyond = static_cast<double>(std::numeric_limits<I>::max() / 2 + 1) * 2.0;
  if (value <= lowest) return std::numeric_limits<I>::min();
  if (value >= beyond) return std::numeric_limits<I>::max();
  const double truncated = std::trunc(value);
  // Truncation of a value above `lowest` may land on it (e.g. -0.5 for unsigned).
  if (truncated <= lowest) return std::numeric_limits<I>::min();
  return static_cast<I>(truncated);
}

// Rounds half away from zero, then saturates.
template <std::integral I>
constexpr I saturating_round(double value) {
  if (std::isnan(value)) return 0;
  return saturating_cast<I>(std::round(value));
}

// An integer of another type, saturated to the range of I.
template <std::integral I, std::integral J>
constexpr I saturating_narrow(J value) {
  if (std::cmp_less(value, std::numeric_limits<I>::min())) return std::numeric_limits<I>::min();
  if (std::cmp_greater(value, std::numeric_limits<I>::max())) return std::numeric_limits<I>::max();
  return static_cast<I>(value);
}

}  // namespace veyra
