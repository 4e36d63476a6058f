#pragma once
// Monitors as the desktop describes them. The runtime derives positions, sizes
// and work areas in physical pixels from these values.

#include <cstdint>
#include <optional>
#include <string>

namespace veyra::facility {

using NativeMonitorId = std::uint64_t;

// A rectangle in points (logical units).
struct PointRect {
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;
  friend bool operator==(const PointRect&, const PointRect&) = default;
};

// The part of a screen the desktop leaves to windows, in the desktop's own
// coordinates: origin at the bottom left of the main screen (a facility whose
// toolkit counts from the top flips its work area into this form).
struct ScreenFrames {
  PointRect frame;
  PointRect visible_frame;
  friend bool operator==(const ScreenFrames&, const ScreenFrames&) = default;
};

struct NativeMonitor {
  NativeMonitorId id = 0;
  std::optional<std::string> name;
  // Display bounds in points, origin at the top left of the main display.
  PointRect bounds;
  // Physical pixels per point. A facility never reports a value that is not
  // positive and finite.
  double scale_factor = 1;
  // Present when the toolkit knows the screen's frame and visible frame.
  std::optional<ScreenFrames> screen;
  friend bool operator==(const NativeMonitor&, const NativeMonitor&) = default;
};

}  // namespace veyra::facility
