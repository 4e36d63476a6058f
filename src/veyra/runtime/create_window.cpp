#include "veyra/runtime/create_window.hpp"

#include "veyra/core/log.hpp"
#include "veyra/core/thread_check.hpp"
#include "veyra/runtime/create_webview.hpp"
#include "veyra/runtime/monitor.hpp"

#include <algorithm>
#include <cmath>

namespace veyra::runtime {
namespace {

constexpr std::string_view kTarget = "veyra::runtime::window";

double clamp_dimension(double value, std::optional<double> min, std::optional<double> max) {
  if (max) value = std::min(value, *max);
  if (min) value = std::max(value, *min);
  return value;
}

// The first monitor that contains the logical position, each monitor judging
// the position in its own scale.
const facility::NativeMonitor* monitor_containing(std::span<const facility::NativeMonitor> monitors,
                                                  LogicalPosition<double> position) {
  for (const auto& native : monitors) {
    const auto monitor = to_monitor(native);
    if (contains(monitor, to_physical(position, monitor.scale_factor))) return &native;
  }
  return nullptr;
}

}  // namespace

void place_on_monitor(facility::WindowAttributes& a, bool center,
                      std::optional<PhysicalSize<std::uint32_t>> overflow_margin,
                      std::span<const facility::NativeMonitor> monitors,
                      const std::optional<facility::NativeMonitor>& primary) {
  if (!center && !overflow_margin) return;
  const facility::NativeMonitor* native = nullptr;
  if (a.position) {
    native = monitor_containing(monitors, *a.position);
  } else if (primary) {
    native = &*primary;
  }
  if (native == nullptr) return;
  const auto monitor = to_monitor(*native);
  const double s = monitor.scale_factor;

  const auto requested = a.inner_size.value_or(veyra::to_logical(PhysicalSize<std::uint32_t>{800, 600}, s));
  const LogicalSize<double> clamped{clamp_dimension(requested.width, a.min_width, a.max_width),
                                    clamp_dimension(requested.height, a.min_height, a.max_height)};
  auto size = to_physical(clamped, s);

  if (overflow_margin) {
    const auto area = monitor.work_area.size;
    const auto room_w = static_cast<std::int64_t>(area.width) - overflow_margin->width;
    const auto room_h = static_cast<std::int64_t>(area.height) - overflow_margin->height;
    if (room_w < size.width || room_h < size.height) {
      size = {static_cast<std::uint32_t>(std::clamp<std::int64_t>(room_w, 0, size.width)),
              static_cast<std::uint32_t>(std::clamp<std::int64_t>(room_h, 0, size.height))};
      a.inner_size = veyra::to_logical(size, s);
    }
  }
  if (center) {
    const auto position = centre_position(monitor.work_area, size);
    a.position = veyra::to_logical(position, s);
  }
}

std::expected<WindowWrapper, Error> create_window(facility::Facility& facility, WindowId window_id,
                                                  WebviewId webview_id, const RuntimeContext& context,
                                                  PendingWindow pending,
                                                  std::shared_ptr<WindowIdCell> window_id_cell) {
  VEYRA_ASSERT_MAIN_THREAD();
  // 1
  auto listeners = std::make_shared<WindowListeners>();
  auto& builder = pending.window_builder;
  auto& attributes = builder.attributes;
  // 2
  if (builder.center || builder.prevent_overflow) {
    const auto monitors = facility.monitors();
    place_on_monitor(attributes, builder.center, builder.prevent_overflow, monitors, facility.primary_monitor());
  }
  // 3
  if (attributes.fullscreen && attributes.position) {
    const auto monitors = facility.monitors();
    if (const auto* native = monitor_containing(monitors, *attributes.position)) {
      attributes.fullscreen_monitor = native->id;
    }
  }
  // 4
  auto created = facility.create_window(attributes);
  if (!created) {
    log::error(kTarget, "{}", created.error());
    return std::unexpected(Error(ErrorKind::CreateWindow));
  }
  std::shared_ptr<facility::Window> window = std::move(*created);
  // 5
  window->request_redraw();
  // 6
  if (attributes.position && !attributes.fullscreen) window->set_outer_position(*attributes.position);
  // 7
  context.window_id_map().insert(window->id(), window_id);
  // 8
  std::vector<WebviewWrapper> webviews;
  // 9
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
  // 10
  WindowWrapper wrapper;
  wrapper.label = std::move(pending.label);
  wrapper.inner = std::move(window);
  wrapper.webviews = std::move(webviews);
  wrapper.window_event_listeners = std::move(listeners);
  wrapper.has_children = false;
  return wrapper;
}

}  // namespace veyra::runtime
