/*
 * Converts the desktop's monitor descriptions to physical pixels and does the arithmetic for
 * finding monitors and centring windows. monitor_from_point converts each native monitor with
 * to_monitor and tests it with contains; centre_position works on the resulting work area. Results
 * that do not fit their integer type are saturated.
 */
#include "veyra/runtime/monitor.hpp"

#include "veyra/core/saturate.hpp"
#include "veyra/runtime/geometry.hpp"

#include <cmath>

namespace veyra::runtime {
namespace {

std::int32_t round_i32(double v) { return saturating_round<std::int32_t>(v); }
std::uint32_t round_u32(double v) { return saturating_round<std::uint32_t>(v); }

}  // namespace

Monitor to_monitor(const facility::NativeMonitor& native) {
  const double s = checked_scale_factor(native.scale_factor);
  const auto& b = native.bounds;
  Monitor monitor;
  monitor.name = native.name;
  monitor.scale_factor = s;
  monitor.position = {round_i32(b.x * s), round_i32(b.y * s)};
  monitor.size = {round_u32(b.width * s), round_u32(b.height * s)};
  if (native.screen) {
    const auto& f = native.screen->frame;
    const auto& v = native.screen->visible_frame;
    // The screen frames count y upwards, so the top inset is the distance between the two upper
    // edges. With scale 2, bounds at 0, a frame of height 900 at y 0 and a visible frame of height
    // 805 at y 70, the inset is 900 - 875 = 25 and the work area starts at y 50. Rounding the
    // origin before dividing by the scale keeps it in line with monitor.position.
    monitor.work_area.position = {
        round_i32(s * (std::round(b.x * s) / s + (v.x - f.x))),
        round_i32(s * (std::round(b.y * s) / s + ((f.y + f.height) - (v.y + v.height)))),
    };
    monitor.work_area.size = {round_u32(s * v.width), round_u32(s * v.height)};
  } else {
    monitor.work_area = {monitor.position, monitor.size};
  }
  return monitor;
}

// Sums are made in 64 bits, since mixing a negative 32-bit position with an unsigned size would
// wrap. A monitor at x -1920 with width 1920 covers -1920 to -1.
bool contains(const Monitor& monitor, PhysicalPosition<std::int32_t> point) {
  const auto x0 = static_cast<std::int64_t>(monitor.position.x);
  const auto y0 = static_cast<std::int64_t>(monitor.position.y);
  return x0 <= point.x && point.x < x0 + monitor.size.width && y0 <= point.y && point.y < y0 + monitor.size.height;
}

std::optional<Monitor> monitor_from_point(std::span<const facility::NativeMonitor> monitors,
                                          PhysicalPosition<std::int32_t> point) {
  for (const auto& native : monitors) {
    auto monitor = to_monitor(native);
    if (contains(monitor, point)) return monitor;
  }
  return std::nullopt;
}

PhysicalPosition<std::int32_t> centre_position(const WorkArea& work_area, PhysicalSize<std::uint32_t> window) {
  // Exact in 64 bits (every operand fits in 33), then saturated to 32.
  const auto x = std::int64_t{work_area.position.x} +
                 (std::int64_t{work_area.size.width} - std::int64_t{window.width}) / 2;
  const auto y = std::int64_t{work_area.position.y} +
                 (std::int64_t{work_area.size.height} - std::int64_t{window.height}) / 2;
  return {saturating_narrow<std::int32_t>(x), saturating_narrow<std::int32_t>(y)};
}

}  // namespace veyra::runtime
