/*
 * Holds logical sizes within optional limits, each dimension on its own; an absent limit leaves
 * that side open.
 */
#include "veyra/runtime/window_size.hpp"

#include <algorithm>

namespace veyra::runtime {

facility::SizeLimits size_limits_of(const facility::WindowAttributes& a) {
  return {a.min_width, a.min_height, a.max_width, a.max_height};
}

// The minimum is applied last and so wins over a smaller maximum: 500 with minimum 400 and maximum
// 300 becomes 300, then 400.
double clamp_dimension(double value, std::optional<double> min, std::optional<double> max) {
  if (max) value = std::min(value, *max);
  if (min) value = std::max(value, *min);
  return value;
}

LogicalSize<double> clamp_size(LogicalSize<double> size, const facility::SizeLimits& limits) {
  return {clamp_dimension(size.width, limits.min_width, limits.max_width),
          clamp_dimension(size.height, limits.min_height, limits.max_height)};
}

// The default size is physical and is converted before clamping, as the limits are logical.
LogicalSize<double> initial_inner_size(const facility::WindowAttributes& attributes, double scale_factor) {
  const auto requested = attributes.inner_size.value_or(veyra::to_logical(kDefaultInnerSize, scale_factor));
  return clamp_size(requested, size_limits_of(attributes));
}

}  // namespace veyra::runtime
