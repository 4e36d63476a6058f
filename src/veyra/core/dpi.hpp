#pragma once
// Positions and sizes in logical units (device-independent) and physical pixels.
// physical = logical × scale factor.

#include <cmath>
#include <cstdint>

namespace veyra {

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
    return {static_cast<P>(std::round(static_cast<double>(x) * scale_factor)),
            static_cast<P>(std::round(static_cast<double>(y) * scale_factor))};
  }
};

template <typename T>
struct LogicalSize {
  T width{};
  T height{};
  friend bool operator==(const LogicalSize&, const LogicalSize&) = default;

  template <typename P>
  PhysicalSize<P> to_physical(double scale_factor) const {
    return {static_cast<P>(std::round(static_cast<double>(width) * scale_factor)),
            static_cast<P>(std::round(static_cast<double>(height) * scale_factor))};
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
