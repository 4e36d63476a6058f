#pragma once
// The rules of window operations, decided here once for every facility: a
// facility carries out what these functions ask of it and nothing more.

#include "veyra/core/dpi.hpp"
#include "veyra/facility/native_window.hpp"

#include <optional>

namespace veyra::runtime {

// main thread. Moves the window so that its frame (outer size) sits in the
// middle of the work area of the monitor it is on. Without a monitor nothing
// moves.
void center_window(facility::Window& window);

// main thread. Maximizing a window that is not maximizable, or minimizing one
// that is not minimizable, is ignored; restoring is always carried out. The
// flags govern the controls and these requests alike: clearing a flag leaves
// the window's current state as it is.
void set_maximized(facility::Window& window, bool value);
void set_minimized(facility::Window& window, bool value);

// Whether the user's close control reaches the window: not when the window is
// not closable, and not while a sheet blocks it. (A close the program asks for
// always runs the close-request handshake.)
bool accepts_user_close(const facility::Window& window);

// main thread. Sets the content size held to the window's limits.
void set_inner_size(facility::Window& window, LogicalSize<double> size);

// main thread. Sets the limits and, when the content size now lies outside
// them, resizes the window into them.
void set_size_limits(facility::Window& window, const facility::SizeLimits& limits);
// Both minimum (or both maximum) dimensions at once; none clears them.
void set_min_size(facility::Window& window, std::optional<LogicalSize<double>> size);
void set_max_size(facility::Window& window, std::optional<LogicalSize<double>> size);

}  // namespace veyra::runtime
