#pragma once
// The zoom of the menu's Zoom In, Zoom Out and Actual Size and of Ctrl with
// the mouse wheel: steps of 0.2 between 0.2 and 10, 1 being the page's own size.

#include <algorithm>
#include <cmath>

namespace veyra::facility {

inline constexpr double kZoomMinimum = 0.2;
inline constexpr double kZoomMaximum = 10;
inline constexpr double kZoomStep = 0.2;

// One step from `level` (+1 in, -1 out), kept within the limits. Levels are
// rounded to a millionth so that steps add up without drifting.
inline double zoom_step(double level, int direction) {
  const double next = std::round((level + direction * kZoomStep) * 1e6) / 1e6;
  return std::clamp(next, kZoomMinimum, kZoomMaximum);
}

}  // namespace veyra::facility
