#pragma once
// GDK monitors as the facility describes them.

#include "veyra/facility/gtk/gtk_compat.hpp"
#include "veyra/facility/native_monitor.hpp"

#include <optional>
#include <vector>

namespace veyra::facility::gtk {

// main thread. A GDK monitor: geometry in logical pixels, the work area turned
// into frame and visible frame counted from the bottom of the primary monitor.
NativeMonitor describe_monitor(GdkMonitor* monitor);

// main thread. Every monitor of the default display, in GDK's order.
std::vector<NativeMonitor> all_monitors();

// main thread. The primary monitor, else the first one.
std::optional<NativeMonitor> primary_monitor();

}  // namespace veyra::facility::gtk
