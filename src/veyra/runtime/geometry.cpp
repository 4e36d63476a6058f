/*
 * Converts sizes and positions between logical and physical units for a given scale factor. Going
 * to logical, a value already logical is returned as it is and its scale factor is not looked at.
 * Going to physical, the factor is used without a check here, so callers pass one already checked
 * where it may be bad.
 */
#include "veyra/runtime/geometry.hpp"

#include "veyra/core/fatal.hpp"

#include <cmath>

namespace veyra::runtime {

double checked_scale_factor(double scale_factor) {
  // NaN fails isfinite, so it stops the program just as zero, negative and infinite factors do.
  if (!(std::isfinite(scale_factor) && scale_factor > 0)) {
    fatal::stop("assertion failed: validate_scale_factor(scale_factor)");
  }
  return scale_factor;
}

LogicalSize<double> to_logical(const Size& size, double scale_factor) {
  if (const auto* logical = std::get_if<LogicalSize<double>>(&size)) return *logical;
  // A physical width of 300 at scale 1.5 is a logical width of 200.
  return veyra::to_logical(std::get<PhysicalSize<std::uint32_t>>(size), checked_scale_factor(scale_factor));
}

LogicalPosition<double> to_logical(const Position& position, double scale_factor) {
  if (const auto* logical = std::get_if<LogicalPosition<double>>(&position)) return *logical;
  return veyra::to_logical(std::get<PhysicalPosition<std::int32_t>>(position), checked_scale_factor(scale_factor));
}

PhysicalSize<std::uint32_t> to_physical(LogicalSize<double> size, double scale_factor) {
  return size.to_physical<std::uint32_t>(scale_factor);
}

PhysicalPosition<std::int32_t> to_physical(LogicalPosition<double> position, double scale_factor) {
  return position.to_physical<std::int32_t>(scale_factor);
}

}  // namespace veyra::runtime
