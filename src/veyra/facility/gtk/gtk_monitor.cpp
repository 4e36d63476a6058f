/*
 * Describes GDK's monitors in the facility's own terms. GDK counts y downward from the top, while
 * the screen frames count upward from the primary monitor's bottom edge, so each description looks
 * that edge up again and flips both rectangles against it. The listing and the primary lookup both
 * go through describe_monitor.
 */
#include "veyra/facility/gtk/gtk_monitor.hpp"

#include "veyra/core/thread_check.hpp"

namespace veyra::facility::gtk {
namespace {

GdkMonitor* primary_or_first(GdkDisplay* display) {
  // GDK returns null when no monitor is marked primary; the first one then stands in, and null is
  // left for a display without monitors.
  if (auto* primary = gdk_display_get_primary_monitor(display)) return primary;
  return gdk_display_get_n_monitors(display) > 0 ? gdk_display_get_monitor(display, 0) : nullptr;
}

// The desktop's bottom edge in GDK coordinates: the primary monitor's.
double bottom_of_primary(GdkDisplay* display) {
  auto* primary = primary_or_first(display);
  if (primary == nullptr) return 0;
  GdkRectangle g;
  gdk_monitor_get_geometry(primary, &g);
  return static_cast<double>(g.y) + g.height;
}

// With the bottom at 1080, a work area at y 0 and 1040 high gets y 40, the space left below it.
PointRect flipped(const GdkRectangle& r, double bottom) {
  return PointRect{static_cast<double>(r.x), bottom - (static_cast<double>(r.y) + r.height),
                   static_cast<double>(r.width), static_cast<double>(r.height)};
}

}  // namespace

NativeMonitor describe_monitor(GdkMonitor* monitor) {
  VEYRA_ASSERT_MAIN_THREAD();
  GdkRectangle geometry;
  GdkRectangle workarea;
  gdk_monitor_get_geometry(monitor, &geometry);
  gdk_monitor_get_workarea(monitor, &workarea);
  const double bottom = bottom_of_primary(gdk_monitor_get_display(monitor));
  NativeMonitor m;
  // The object's address identifies the monitor, so the id means something only while GDK keeps
  // that object.
  m.id = reinterpret_cast<std::uintptr_t>(monitor);
  if (const char* model = gdk_monitor_get_model(monitor)) m.name = model;
  // Unlike the screen frames, the bounds stay in GDK's top-down coordinates.
  m.bounds = {static_cast<double>(geometry.x), static_cast<double>(geometry.y), static_cast<double>(geometry.width),
              static_cast<double>(geometry.height)};
  const int scale = gdk_monitor_get_scale_factor(monitor);
  m.scale_factor = scale > 0 ? scale : 1;
  m.screen = ScreenFrames{.frame = flipped(geometry, bottom), .visible_frame = flipped(workarea, bottom)};
  return m;
}

std::vector<NativeMonitor> all_monitors() {
  VEYRA_ASSERT_MAIN_THREAD();
  std::vector<NativeMonitor> monitors;
  auto* display = gdk_display_get_default();
  if (display == nullptr) return monitors;
  const int n = gdk_display_get_n_monitors(display);
  for (int i = 0; i < n; ++i) monitors.push_back(describe_monitor(gdk_display_get_monitor(display, i)));
  return monitors;
}

std::optional<NativeMonitor> primary_monitor() {
  VEYRA_ASSERT_MAIN_THREAD();
  auto* display = gdk_display_get_default();
  if (display == nullptr) return std::nullopt;
  auto* monitor = primary_or_first(display);
  if (monitor == nullptr) return std::nullopt;
  return describe_monitor(monitor);
}

}  // namespace veyra::facility::gtk
