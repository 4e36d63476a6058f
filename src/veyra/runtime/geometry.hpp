#pragma once
// Sizes, positions and rectangles given in either unit, and the conversions the
// runtime makes with a window's or a monitor's scale factor.

#include "veyra/core/dpi.hpp"

#include <cstdint>
#include <variant>

namespace veyra::runtime {

using Size = std::variant<LogicalSize<double>, PhysicalSize<std::uint32_t>>;
using Position = std::variant<LogicalPosition<double>, PhysicalPosition<std::int32_t>>;

struct Rect {
  Position position;
  Size size;
};

// Stops the program when a scale factor is not positive and finite: every
// conversion between the units relies on it.
double checked_scale_factor(double scale_factor);

LogicalSize<double> to_logical(const Size& size, double scale_factor);
LogicalPosition<double> to_logical(const Position& position, double scale_factor);

// physical = round(logical × scale factor)
PhysicalSize<std::uint32_t> to_physical(LogicalSize<double> size, double scale_factor);
PhysicalPosition<std::int32_t> to_physical(LogicalPosition<double> position, double scale_factor);

}  // namespace veyra::runtime
