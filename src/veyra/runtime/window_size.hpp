#pragma once
// The size rules of every window, whatever the facility: the size a window
// opens with when none was asked for, and the limits its content size keeps to.

#include "veyra/core/dpi.hpp"
#include "veyra/facility/native_window.hpp"

#include <cstdint>
#include <optional>

namespace veyra::runtime {

// The inner size of a window that asked for none, in physical pixels.
inline constexpr PhysicalSize<std::uint32_t> kDefaultInnerSize{800, 600};

// The limits a window was created with.
facility::SizeLimits size_limits_of(const facility::WindowAttributes& attributes);

// The value held to its limits: first the maximum, then the minimum, so that a
// minimum above the maximum wins.
double clamp_dimension(double value, std::optional<double> min, std::optional<double> max);
LogicalSize<double> clamp_size(LogicalSize<double> size, const facility::SizeLimits& limits);

// The inner size a new window opens with: the requested one, else the default
// at `scale_factor`, held to the window's limits.
LogicalSize<double> initial_inner_size(const facility::WindowAttributes& attributes, double scale_factor);

}  // namespace veyra::runtime
