#pragma once
// Monitors in physical pixels, derived from what the desktop reports, and the
// placement arithmetic of window creation.

#include "veyra/core/dpi.hpp"
#include "veyra/facility/native_monitor.hpp"

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace veyra::runtime {

struct WorkArea {
  PhysicalPosition<std::int32_t> position;
  PhysicalSize<std::uint32_t> size;
  friend bool operator==(const WorkArea&, const WorkArea&) = default;
};

struct Monitor {
  std::optional<std::string> name;
  PhysicalSize<std::uint32_t> size;
  PhysicalPosition<std::int32_t> position;
  WorkArea work_area;
  double scale_factor = 1;
  friend bool operator==(const Monitor&, const Monitor&) = default;
};

// Position and size are the display bounds times the scale factor, rounded.
// The work area comes from the screen's frame and visible frame when the
// desktop gives them, otherwise it is the whole monitor.
Monitor to_monitor(const facility::NativeMonitor& native);

// Whether the physical point lies on the monitor (its right and bottom edges excluded).
bool contains(const Monitor& monitor, PhysicalPosition<std::int32_t> point);

// The first monitor that contains the physical point.
std::optional<Monitor> monitor_from_point(std::span<const facility::NativeMonitor> monitors,
                                          PhysicalPosition<std::int32_t> point);

// Where a window of physical size w × h sits centred in the work area:
// (x + (W − w) / 2, y + (H − h) / 2), the division truncating toward zero.
// Computed exactly and saturated to signed 32 bits, so sizes beyond the
// signed range never wrap.
PhysicalPosition<std::int32_t> centre_position(const WorkArea& work_area, PhysicalSize<std::uint32_t> window);

}  // namespace veyra::runtime
