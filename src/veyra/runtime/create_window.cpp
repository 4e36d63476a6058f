/*
 * Turns a pending window into a native one and, when a web view is pending with it, builds that
 * inside. create_window looks up the parent's handle, then create_native_window settles the
 * attributes against the monitors before the facility gets them, so size, centring and fullscreen
 * monitor are decided while no window exists yet. The new window's id is mapped to the runtime's
 * id before the web view is built, and a web view that fails takes both the mapping and the window
 * back. On success the returned wrapper holds the window and its web views.
 */
#include "veyra/runtime/create_window.hpp"

#include "veyra/core/log.hpp"
#include "veyra/core/thread_check.hpp"
#include "veyra/runtime/create_webview.hpp"
#include "veyra/runtime/geometry.hpp"
#include "veyra/runtime/main_thread_context.hpp"
#include "veyra/runtime/monitor.hpp"
#include "veyra/runtime/window_size.hpp"

#include <algorithm>
#include <cmath>

namespace veyra::runtime {
namespace {

constexpr std::string_view kTarget = "veyra::runtime::window";

// The first monitor that contains the logical position, each monitor judging
// the position in its own scale.
const facility::NativeMonitor* monitor_containing(std::span<const facility::NativeMonitor> monitors,
                                                  LogicalPosition<double> position) {
  for (const auto& native : monitors) {
    const auto monitor = to_monitor(native);
    // One logical point lands on different pixels for each monitor: logical x 1000 is 1000 at
    // scale 1 but 2000 at scale 2. The result points into the caller's span, so it is valid only
    // as long as that is.
    if (contains(monitor, to_physical(position, monitor.scale_factor))) return &native;
  }
  return nullptr;
}

// The monitor a new window opens on: the first that contains its requested
// position, else (with no position) the primary one.
const facility::NativeMonitor* target_monitor(const facility::WindowAttributes& a,
                                              std::span<const facility::NativeMonitor> monitors,
                                              const std::optional<facility::NativeMonitor>& primary) {
  // A requested position outside every monitor gives null rather than the primary monitor, and
  // place_on_monitor then leaves the attributes alone.
  if (a.position) return monitor_containing(monitors, *a.position);
  return primary ? &*primary : nullptr;
}

}  // namespace

void place_on_monitor(facility::WindowAttributes& a, bool center,
                      std::optional<PhysicalSize<std::uint32_t>> overflow_margin,
                      std::span<const facility::NativeMonitor> monitors,
                      const std::optional<facility::NativeMonitor>& primary) {
  if (!center && !overflow_margin) return;
  const auto* native = target_monitor(a, monitors, primary);
  if (native == nullptr) return;
  const auto monitor = to_monitor(*native);
  const double s = monitor.scale_factor;

  a.inner_size = initial_inner_size(a, s);
  auto size = to_physical(*a.inner_size, s);

  if (overflow_margin) {
    const auto area = monitor.work_area.size;
    // Signed 64-bit, because a margin larger than the work area would wrap around in unsigned
    // 32-bit; the negative room becomes 0 in the clamp below.
    const auto room_w = static_cast<std::int64_t>(area.width) - overflow_margin->width;
    const auto room_h = static_cast<std::int64_t>(area.height) - overflow_margin->height;
    if (room_w < size.width || room_h < size.height) {
      // Each axis shrinks by itself and never grows: a room of 1900x1000 turns a size of 2000x800
      // into 1900x800.
      size = {static_cast<std::uint32_t>(std::clamp<std::int64_t>(room_w, 0, size.width)),
              static_cast<std::uint32_t>(std::clamp<std::int64_t>(room_h, 0, size.height))};
      a.inner_size = veyra::to_logical(size, s);
    }
  }
  if (center) {
    // Uses the size as shrunk above, so this must follow the margin step. The result replaces a
    // requested position, which then has served only to pick the monitor.
    const auto position = centre_position(monitor.work_area, size);
    a.position = veyra::to_logical(position, s);
  }
}

void settle_window_attributes(WindowBuilderWrapper& builder, std::span<const facility::NativeMonitor> monitors,
                              const std::optional<facility::NativeMonitor>& primary) {
  auto& a = builder.attributes;
  // A window that may not be maximized does not open maximized either.
  if (!a.maximizable) a.maximized = false;
  const auto* target = target_monitor(a, monitors, primary);
  // A position outside every monitor still needs a scale for the default size: the primary
  // monitor's, or 1 when there is none.
  const auto* scale_source = target != nullptr ? target : (primary ? &*primary : nullptr);
  const double scale = scale_source != nullptr ? checked_scale_factor(scale_source->scale_factor) : 1;
  a.inner_size = initial_inner_size(a, scale);
  place_on_monitor(a, builder.center, builder.prevent_overflow, monitors, primary);
  // Checked after centring, so a window centred without a requested position can get its
  // fullscreen monitor here too. With no position at all, fullscreen_monitor stays as it was.
  if (a.fullscreen && a.position) {
    if (const auto* native = monitor_containing(monitors, *a.position)) a.fullscreen_monitor = native->id;
  }
}

std::expected<std::shared_ptr<facility::Window>, std::string> create_native_window(facility::Facility& facility,
                                                                                    WindowBuilderWrapper builder) {
  VEYRA_ASSERT_MAIN_THREAD();
  settle_window_attributes(builder, facility.monitors(), facility.primary_monitor());
  const auto& attributes = builder.attributes;
  auto created = facility.create_window(attributes);
  if (!created) return std::unexpected(std::move(created.error()));
  std::shared_ptr<facility::Window> window = std::move(*created);
  window->request_redraw();
  // The attributes are the settled ones, so a position that came from centring is set here as
  // well.
  if (attributes.position && !attributes.fullscreen) window->set_outer_position(*attributes.position);
  return window;
}

std::expected<WindowWrapper, Error> create_window(facility::Facility& facility, WindowId window_id,
                                                  WebviewId webview_id, const RuntimeContext& context,
                                                  PendingWindow pending,
                                                  std::shared_ptr<WindowIdCell> window_id_cell) {
  VEYRA_ASSERT_MAIN_THREAD();
  auto listeners = std::make_shared<WindowListeners>();
  // A parent that is not in the map, or whose record holds no native window, is passed over
  // without an error, and the attributes keep the parent they had.
  if (const auto parent = pending.window_builder.parent) {
    auto& windows = context.main_thread().windows();
    if (auto found = windows.find(*parent); found != windows.end() && found->second.inner) {
      pending.window_builder.attributes.parent = found->second.inner->native_handle();
    }
  }
  auto created = create_native_window(facility, std::move(pending.window_builder));
  if (!created) {
    // The facility's text goes only to the log; the caller gets just the error kind.
    log::error(kTarget, "{}", created.error());
    return std::unexpected(Error(ErrorKind::CreateWindow));
  }
  auto window = std::move(*created);
  context.window_id_map().insert(window->id(), window_id);
  std::vector<WebviewWrapper> webviews;
  if (pending.webview) {
    auto webview = create_webview(facility, *window, std::move(window_id_cell), webview_id, context,
                                  std::move(*pending.webview), WebviewKind::Content);
    if (!webview) {
      // The window goes too; its destroyed event then finds no record.
      context.window_id_map().remove(window->id());
      webviews.clear();
      window.reset();
      return std::unexpected(std::move(webview.error()));
    }
    webviews.push_back(std::move(*webview));
  }
  WindowWrapper wrapper;
  wrapper.label = std::move(pending.label);
  wrapper.inner = std::move(window);
  wrapper.webviews = std::move(webviews);
  wrapper.window_event_listeners = std::move(listeners);
  wrapper.has_children = false;
  return wrapper;
}

}  // namespace veyra::runtime
