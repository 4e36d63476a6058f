/*
 * Checks or adjusts each request against the window's own flags, limits and monitor before passing
 * it to the facility window. Positions and sizes are handed over in logical units.
 */
#include "veyra/runtime/window_rules.hpp"

#include "veyra/core/thread_check.hpp"
#include "veyra/runtime/geometry.hpp"
#include "veyra/runtime/monitor.hpp"
#include "veyra/runtime/window_size.hpp"

namespace veyra::runtime {

// The centring is done in physical pixels, so the outer size is scaled up to match the work area
// and the result is scaled back by the same factor.
void center_window(facility::Window& window) {
  VEYRA_ASSERT_MAIN_THREAD();
  const auto native = window.monitor();
  if (!native) return;
  const auto monitor = to_monitor(*native);
  const double s = monitor.scale_factor;
  const auto position = centre_position(monitor.work_area, to_physical(window.outer_size(), s));
  window.set_outer_position(veyra::to_logical(position, s));
}

void set_maximized(facility::Window& window, bool value) {
  VEYRA_ASSERT_MAIN_THREAD();
  if (value && !window.is_maximizable()) return;
  window.set_maximized(value);
}

void set_minimized(facility::Window& window, bool value) {
  VEYRA_ASSERT_MAIN_THREAD();
  if (value && !window.is_minimizable()) return;
  window.set_minimized(value);
}

bool accepts_user_close(const facility::Window& window) { return window.is_closable() && !window.has_sheet(); }

void set_inner_size(facility::Window& window, LogicalSize<double> size) {
  VEYRA_ASSERT_MAIN_THREAD();
  window.set_inner_size(clamp_size(size, window.size_limits()));
}

void set_size_limits(facility::Window& window, const facility::SizeLimits& limits) {
  VEYRA_ASSERT_MAIN_THREAD();
  window.set_size_limits(limits);
  // Read after the limits are set, so a window that already fits is not resized again. With a new
  // minimum width of 600, content 500 wide is resized to 600 and a height within its limits is
  // kept.
  const auto current = window.content_size();
  const auto held = clamp_size(current, limits);
  if (held != current) window.set_inner_size(held);
}

// Starts from the present limits so that the maximum pair survives. Passing no size clears both
// minimums and, through set_size_limits, still checks the content against the maximums.
void set_min_size(facility::Window& window, std::optional<LogicalSize<double>> size) {
  auto limits = window.size_limits();
  limits.min_width = size ? std::optional(size->width) : std::nullopt;
  limits.min_height = size ? std::optional(size->height) : std::nullopt;
  set_size_limits(window, limits);
}

void set_max_size(facility::Window& window, std::optional<LogicalSize<double>> size) {
  auto limits = window.size_limits();
  limits.max_width = size ? std::optional(size->width) : std::nullopt;
  limits.max_height = size ? std::optional(size->height) : std::nullopt;
  set_size_limits(window, limits);
}

}  // namespace veyra::runtime
