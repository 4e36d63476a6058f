#pragma once
// Positions and sizes in logical units (device-independent) and physical pixels.
// physical = logical × scale factor; to an integer type the product is rounded
// and saturates (NaN gives 0), so any number converts without overflow.

#include "veyra/core/saturate.hpp"

#include <cmath>
#include <concepts>
#include <cstdint>

namespace veyra {

// logical × scale factor in the physical unit P.
template <typename P>
P scale_to_physical(double logical, double scale_factor) {
  const double physical = logical * scale_factor;
  if constexpr (std::integral<P>) {
    return saturating_round<P>(physical);
  } else {
    return static_cast<P>(std::round(physical));
  }
}

template <typename T>
struct PhysicalPosition {
  T x{};
  T y{};
  friend bool operator==(const PhysicalPosition&, const PhysicalPosition&) = default;
};

template <typename T>
struct PhysicalSize {
  T width{};
  T height{};
  friend bool operator==(const PhysicalSize&, const PhysicalSize&) = default;
};

template <typename T>
struct LogicalPosition {
  T x{};
  T y{};
  friend bool operator==(const LogicalPosition&, const LogicalPosition&) = default;

  template <typename P>
  PhysicalPosition<P> to_physical(double scale_factor) const {
    return {scale_to_physical<P>(static_cast<double>(x), scale_factor),
            scale_to_physical<P>(static_cast<double>(y), scale_factor)};
  }
};

template <typename T>
struct LogicalSize {
  T width{};
  T height{};
  friend bool operator==(const LogicalSize&, const LogicalSize&) = default;

  template <typename P>
  PhysicalSize<P> to_physical(double scale_factor) const {
    return {scale_to_physical<P>(static_cast<double>(width), scale_factor),
            scale_to_physical<P>(static_cast<double>(height), scale_factor)};
  }
};

template <typename T>
LogicalPosition<double> to_logical(const PhysicalPosition<T>& p, double scale_factor) {
  return {static_cast<double>(p.x) / scale_factor, static_cast<double>(p.y) / scale_factor};
}

template <typename T>
LogicalSize<double> to_logical(const PhysicalSize<T>& s, double scale_factor) {
  return {static_cast<double>(s.width) / scale_factor, static_cast<double>(s.height) / scale_factor};
}

}  // namespace veyra
