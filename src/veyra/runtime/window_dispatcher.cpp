/*
 * Turns calls on a window handle into messages addressed by a fixed window id and carried out
 * against the native window. Getters hand a read function to `query`, which waits for the value;
 * setters hand an operation to `apply`, whose result tells only whether the message was sent.
 * Getters answer sizes and positions in physical units while the native window works in logical
 * ones, so the scale factor is read inside the operation, next to the value it converts. Closing,
 * destroying and adding a listener are posted to the queue instead of applied.
 */
#include "veyra/runtime/window_dispatcher.hpp"

#include "veyra/core/saturate.hpp"
#include "veyra/facility/facility.hpp"
#include "veyra/runtime/pending_window.hpp"
#include "veyra/runtime/window_rules.hpp"
#include "veyra/runtime/window_wrapper.hpp"

namespace veyra::runtime {
namespace {

using Target = WindowTarget;

std::vector<Monitor> to_monitors(const std::vector<facility::NativeMonitor>& natives) {
  std::vector<Monitor> monitors;
  monitors.reserve(natives.size());
  for (const auto& native : natives) monitors.push_back(to_monitor(native));
  return monitors;
}

// An absent monitor stays absent, so callers can tell it from a real one.
std::optional<Monitor> to_optional_monitor(const std::optional<facility::NativeMonitor>& native) {
  if (!native) return std::nullopt;
  return to_monitor(*native);
}

}  // namespace

// The size callers see as the window's inner size, in physical pixels. A content view of 800 by
// 600 at scale 2 answers 1600 by 1200.
PhysicalSize<std::uint32_t> inner_size_of(const WindowWrapper& wrapper, const facility::Window& window) {
  const double scale = window.scale_factor();
  // With child web views, or with no web view at all, the content view counts; otherwise the first
  // web view's own bounds do. The emptiness test must stay ahead of `front()`, which is undefined
  // on an empty list.
  if (wrapper.has_children || wrapper.webviews.empty()) return to_physical(window.content_size(), scale);
  return to_physical(wrapper.webviews.front().inner->view().bounds().size, scale);
}

// Takes no lock, unlike the web view dispatcher: a window's id does not change during its life.
// What the operation meets when it runs is not reported back.
std::expected<void, Error> NativeWindowDispatcher::apply(std::move_only_function<void(WindowTarget&)> operation) const {
  return context_.send_user_message(message::Window{id_, window_message::Apply{std::move(operation)}});
}

template <typename T, typename F>
std::expected<T, Error> NativeWindowDispatcher::query(F read) const {
  // `read` and the reply move into the message, so the builder can run once only. The target's
  // references belong to the operation, so `read` must answer with a value and not with something
  // that points into the window.
  return context_.request<T>([&](ReplySender<T> reply) {
    return message::Window{id_, window_message::Apply{[read = std::move(read), reply = std::move(reply)](
                                                          Target& t) mutable { reply.send(read(t)); }}};
  });
}

// --- getters ---

std::expected<double, Error> NativeWindowDispatcher::scale_factor() const {
  return query<double>([](Target& t) { return t.window.scale_factor(); });
}
std::expected<PhysicalPosition<std::int32_t>, Error> NativeWindowDispatcher::inner_position() const {
  // Position and scale are read in one operation, so the pair belongs to the same moment. Two
  // separate queries could straddle a move to a monitor with another scale.
  return query<PhysicalPosition<std::int32_t>>(
      [](Target& t) { return to_physical(t.window.inner_position(), t.window.scale_factor()); });
}
std::expected<PhysicalPosition<std::int32_t>, Error> NativeWindowDispatcher::outer_position() const {
  return query<PhysicalPosition<std::int32_t>>(
      [](Target& t) { return to_physical(t.window.outer_position(), t.window.scale_factor()); });
}
std::expected<PhysicalSize<std::uint32_t>, Error> NativeWindowDispatcher::inner_size() const {
  // Not simply the content size: see `inner_size_of` for when the first web view decides.
  return query<PhysicalSize<std::uint32_t>>([](Target& t) { return inner_size_of(t.wrapper, t.window); });
}
std::expected<PhysicalSize<std::uint32_t>, Error> NativeWindowDispatcher::outer_size() const {
  return query<PhysicalSize<std::uint32_t>>(
      [](Target& t) { return to_physical(t.window.outer_size(), t.window.scale_factor()); });
}
std::expected<bool, Error> NativeWindowDispatcher::is_fullscreen() const {
  return query<bool>([](Target& t) { return t.window.is_fullscreen(); });
}
std::expected<bool, Error> NativeWindowDispatcher::is_minimized() const {
  return query<bool>([](Target& t) { return t.window.is_minimized(); });
}
std::expected<bool, Error> NativeWindowDispatcher::is_maximized() const {
  return query<bool>([](Target& t) { return t.window.is_maximized(); });
}
std::expected<bool, Error> NativeWindowDispatcher::is_focused() const {
  return query<bool>([](Target& t) { return t.window.is_focused(); });
}
std::expected<bool, Error> NativeWindowDispatcher::is_decorated() const {
  return query<bool>([](Target& t) { return t.window.is_decorated(); });
}
std::expected<bool, Error> NativeWindowDispatcher::is_resizable() const {
  return query<bool>([](Target& t) { return t.window.is_resizable(); });
}
std::expected<bool, Error> NativeWindowDispatcher::is_maximizable() const {
  return query<bool>([](Target& t) { return t.window.is_maximizable(); });
}
std::expected<bool, Error> NativeWindowDispatcher::is_minimizable() const {
  return query<bool>([](Target& t) { return t.window.is_minimizable(); });
}
std::expected<bool, Error> NativeWindowDispatcher::is_closable() const {
  return query<bool>([](Target& t) { return t.window.is_closable(); });
}
std::expected<bool, Error> NativeWindowDispatcher::is_visible() const {
  return query<bool>([](Target& t) { return t.window.is_visible(); });
}
std::expected<bool, Error> NativeWindowDispatcher::is_enabled() const {
  // There is no enabled flag; the blocking sheet is the state. `set_enabled(false)` attaches one,
  // and from then on this answers false.
  return query<bool>([](Target& t) { return !t.window.has_sheet(); });
}
std::expected<bool, Error> NativeWindowDispatcher::is_always_on_top() const {
  return query<bool>([](Target& t) { return t.window.is_always_on_top(); });
}
std::expected<std::string, Error> NativeWindowDispatcher::title() const {
  return query<std::string>([](Target& t) { return t.window.title(); });
}
std::expected<config::Theme, Error> NativeWindowDispatcher::theme() const {
  return query<config::Theme>([](Target& t) { return t.window.theme(); });
}
std::expected<std::optional<Monitor>, Error> NativeWindowDispatcher::current_monitor() const {
  // Two kinds of nothing: an error means the request failed, an empty optional means the window
  // reported no monitor.
  return query<std::optional<Monitor>>([](Target& t) { return to_optional_monitor(t.window.monitor()); });
}
std::expected<std::optional<Monitor>, Error> NativeWindowDispatcher::primary_monitor() const {
  // Asks the facility, not the window, yet the message is still addressed to this window, as it is
  // for the other monitor getters.
  return query<std::optional<Monitor>>([](Target& t) { return to_optional_monitor(t.facility.primary_monitor()); });
}
std::expected<std::vector<Monitor>, Error> NativeWindowDispatcher::available_monitors() const {
  return query<std::vector<Monitor>>([](Target& t) { return to_monitors(t.facility.monitors()); });
}
std::expected<std::optional<Monitor>, Error> NativeWindowDispatcher::monitor_from_point(double x, double y) const {
  return query<std::optional<Monitor>>([x, y](Target& t) {
    const auto monitors = t.facility.monitors();
    // A plain cast of a double outside the int32 range is undefined, so the point is clamped
    // first: x of 3000000000 becomes 2147483647. The `runtime::` prefix is required, because the
    // member of the same name hides the free function.
    return runtime::monitor_from_point(
        monitors, PhysicalPosition<std::int32_t>{saturating_cast<std::int32_t>(x), saturating_cast<std::int32_t>(y)});
  });
}
std::expected<std::uintptr_t, Error> NativeWindowDispatcher::window_handle() const {
  // The handle leaves as a plain integer that keeps nothing alive; it means nothing once the
  // native window is gone.
  return query<std::uintptr_t>([](Target& t) { return t.window.native_handle(); });
}

// --- setters ---

std::expected<void, Error> NativeWindowDispatcher::center() const {
  return apply([](Target& t) { center_window(t.window); });
}
std::expected<void, Error> NativeWindowDispatcher::request_user_attention(std::optional<AttentionType> type) const {
  // An empty type is passed on as it is, not replaced by a default.
  return apply([type](Target& t) { t.window.request_user_attention(type); });
}
std::expected<void, Error> NativeWindowDispatcher::set_resizable(bool v) const {
  return apply([v](Target& t) { t.window.set_resizable(v); });
}
std::expected<void, Error> NativeWindowDispatcher::set_maximizable(bool v) const {
  return apply([v](Target& t) { t.window.set_maximizable(v); });
}
std::expected<void, Error> NativeWindowDispatcher::set_minimizable(bool v) const {
  return apply([v](Target& t) { t.window.set_minimizable(v); });
}
std::expected<void, Error> NativeWindowDispatcher::set_closable(bool v) const {
  return apply([v](Target& t) { t.window.set_closable(v); });
}
std::expected<void, Error> NativeWindowDispatcher::set_title(std::string title) const {
  return apply([title = std::move(title)](Target& t) { t.window.set_title(title); });
}
std::expected<void, Error> NativeWindowDispatcher::maximize() const {
  return apply([](Target& t) { runtime::set_maximized(t.window, true); });
}
std::expected<void, Error> NativeWindowDispatcher::unmaximize() const {
  return apply([](Target& t) { runtime::set_maximized(t.window, false); });
}
std::expected<void, Error> NativeWindowDispatcher::minimize() const {
  return apply([](Target& t) { runtime::set_minimized(t.window, true); });
}
std::expected<void, Error> NativeWindowDispatcher::unminimize() const {
  return apply([](Target& t) { runtime::set_minimized(t.window, false); });
}
std::expected<void, Error> NativeWindowDispatcher::show() const {
  return apply([](Target& t) { t.window.set_visible(true); });
}
std::expected<void, Error> NativeWindowDispatcher::hide() const {
  return apply([](Target& t) { t.window.set_visible(false); });
}
std::expected<void, Error> NativeWindowDispatcher::close() const {
  // Posted rather than applied, so the close waits its turn in the queue even when called on the
  // main thread, possibly from a callback of this very window.
  return context_.post(message::Window{id_, window_message::Close{}});
}
std::expected<void, Error> NativeWindowDispatcher::destroy() const {
  // Queued for the same reason as `close`, but as a message of its own, so the loop can tell the
  // two apart.
  return context_.post(message::Window{id_, window_message::Destroy{}});
}
std::expected<void, Error> NativeWindowDispatcher::set_decorations(bool v) const {
  return apply([v](Target& t) { t.window.set_decorations(v); });
}
std::expected<void, Error> NativeWindowDispatcher::set_shadow(bool v) const {
  return apply([v](Target& t) { t.window.set_shadow(v); });
}
std::expected<void, Error> NativeWindowDispatcher::set_always_on_top(bool v) const {
  return apply([v](Target& t) { t.window.set_always_on_top(v); });
}
std::expected<void, Error> NativeWindowDispatcher::set_always_on_bottom(bool v) const {
  return apply([v](Target& t) { t.window.set_always_on_bottom(v); });
}
std::expected<void, Error> NativeWindowDispatcher::set_visible_on_all_workspaces(bool v) const {
  return apply([v](Target& t) { t.window.set_visible_on_all_workspaces(v); });
}
std::expected<void, Error> NativeWindowDispatcher::set_content_protected(bool v) const {
  return apply([v](Target& t) { t.window.set_content_protected(v); });
}
std::expected<void, Error> NativeWindowDispatcher::set_size(Size size) const {
  // Converted with the scale factor in force when the operation runs, not when the caller asked. A
  // physical 1600 by 1200 at scale 2 sets 800 by 600.
  return apply([size](Target& t) { runtime::set_inner_size(t.window, to_logical(size, t.window.scale_factor())); });
}
std::expected<void, Error> NativeWindowDispatcher::set_min_size(std::optional<Size> size) const {
  return apply([size](Target& t) {
    // No size is handed on as no limit value, never as a size of zero. Without `runtime::` the
    // name would find this member instead of the free function; the same holds for `set_max_size`.
    runtime::set_min_size(t.window, size ? std::optional(to_logical(*size, t.window.scale_factor())) : std::nullopt);
  });
}
std::expected<void, Error> NativeWindowDispatcher::set_max_size(std::optional<Size> size) const {
  return apply([size](Target& t) {
    runtime::set_max_size(t.window, size ? std::optional(to_logical(*size, t.window.scale_factor())) : std::nullopt);
  });
}
std::expected<void, Error> NativeWindowDispatcher::set_size_constraints(WindowSizeConstraints c) const {
  return apply([c](Target& t) {
    // Hands over all four limits in one call, so minimum and maximum change together. No scale
    // factor is applied here, unlike in the two setters above. The initializer is positional and
    // must follow the field order of `SizeLimits`.
    runtime::set_size_limits(t.window, facility::SizeLimits{c.min_width, c.min_height, c.max_width, c.max_height});
  });
}
std::expected<void, Error> NativeWindowDispatcher::set_position(Position position) const {
  // Places the outer frame, so the value to compare it with is `outer_position`, not
  // `inner_position`.
  return apply([position](Target& t) { t.window.set_outer_position(to_logical(position, t.window.scale_factor())); });
}
std::expected<void, Error> NativeWindowDispatcher::set_fullscreen(bool v) const {
  return apply([v](Target& t) { t.window.set_fullscreen(v); });
}
std::expected<void, Error> NativeWindowDispatcher::set_simple_fullscreen(bool v) const {
  return apply([v](Target& t) { t.window.set_simple_fullscreen(v); });
}
std::expected<void, Error> NativeWindowDispatcher::set_focus() const {
  return apply([](Target& t) { t.window.focus(); });
}
std::expected<void, Error> NativeWindowDispatcher::set_focusable(bool v) const {
  return apply([v](Target& t) { t.window.set_focusable(v); });
}
std::expected<void, Error> NativeWindowDispatcher::set_enabled(bool enabled) const {
  return apply([enabled](Target& t) {
    // Attaches or detaches only on a real change, so repeated calls do not pile up: after two
    // calls with false there is one sheet, and a single call with true removes it.
    if (!enabled) {
      if (!t.window.has_sheet()) t.window.attach_blocking_sheet();
    } else if (t.window.has_sheet()) {
      t.window.detach_blocking_sheet();
    }
  });
}
std::expected<void, Error> NativeWindowDispatcher::set_cursor_grab(bool v) const {
  return apply([v](Target& t) { t.window.set_cursor_grab(v); });
}
std::expected<void, Error> NativeWindowDispatcher::set_cursor_visible(bool v) const {
  return apply([v](Target& t) { t.window.set_cursor_visible(v); });
}
std::expected<void, Error> NativeWindowDispatcher::set_cursor_icon(CursorIcon icon) const {
  return apply([icon](Target& t) { t.window.set_cursor_icon(icon); });
}
std::expected<void, Error> NativeWindowDispatcher::set_cursor_position(Position position) const {
  // Converted when the operation runs, as in `set_position`.
  return apply(
      [position](Target& t) { t.window.set_cursor_position(to_logical(position, t.window.scale_factor())); });
}
std::expected<void, Error> NativeWindowDispatcher::set_ignore_cursor_events(bool v) const {
  return apply([v](Target& t) { t.window.set_ignore_cursor_events(v); });
}
std::expected<void, Error> NativeWindowDispatcher::start_dragging() const {
  return apply([](Target& t) { t.window.start_dragging(); });
}
std::expected<void, Error> NativeWindowDispatcher::start_resize_dragging(ResizeDirection direction) const {
  return apply([direction](Target& t) { t.window.start_resize_dragging(direction); });
}
std::expected<void, Error> NativeWindowDispatcher::set_badge_count(std::optional<std::int64_t> count,
                                                                   std::string desktop_entry) const {
  // An absent count and a count of zero reach the window as different values; nothing here merges
  // them.
  return apply([count, entry = std::move(desktop_entry)](Target& t) { t.window.set_badge_count(count, entry); });
}
std::expected<void, Error> NativeWindowDispatcher::set_badge_label(std::optional<std::string> label) const {
  // `mutable` lets the label be moved out of the closure, which leaves it spent; the operation is
  // meant to run once.
  return apply([label = std::move(label)](Target& t) mutable { t.window.set_badge_label(std::move(label)); });
}
std::expected<void, Error> NativeWindowDispatcher::set_progress_bar(ProgressState state,
                                                                    std::string desktop_entry) const {
  return apply([state, entry = std::move(desktop_entry)](Target& t) { t.window.set_progress(state, entry); });
}
std::expected<void, Error> NativeWindowDispatcher::set_title_bar_style(config::TitleBarStyle style) const {
  return apply([style](Target& t) {
    // One style becomes two flags, transparency and full-size content, which are set in the same
    // call so the title bar is not left with half of a style.
    const auto look = title_bar_appearance(style);
    t.window.set_title_bar(look.transparent, look.fullsize_content_view);
  });
}
std::expected<void, Error> NativeWindowDispatcher::set_theme(std::optional<config::Theme> theme) const {
  // An empty theme is passed on, but `theme()` answers a concrete one, so a caller cannot read
  // back that none was set.
  return apply([theme](Target& t) { t.window.set_theme(theme); });
}
std::expected<void, Error> NativeWindowDispatcher::set_background_color(std::optional<config::Color> color) const {
  return apply([color](Target& t) { t.window.set_background_color(color); });
}
std::expected<void, Error> NativeWindowDispatcher::set_icon(facility::Icon icon) const {
  return apply([icon = std::move(icon)](Target& t) mutable { t.window.set_icon(std::move(icon)); });
}
std::expected<void, Error> NativeWindowDispatcher::set_skip_taskbar(bool v) const {
  return apply([v](Target& t) { t.window.set_skip_taskbar(v); });
}
std::expected<void, Error> NativeWindowDispatcher::set_overlay_icon(std::optional<facility::Icon>) const {
  // The icon is ignored and the window is left as it is. The empty operation is still sent, so a
  // failed send is reported as it is by the other setters.
  return apply([](Target&) {});
}

ListenerId NativeWindowDispatcher::on_window_event(WindowEventListener listener) const {
  // The id is drawn here rather than by the loop, so the caller has it at once, before the
  // listener is in place. The post's result is discarded: an id comes back even when the message
  // could not be queued, and then no event reaches the listener. Events handled before the queued
  // message are not delivered to it either.
  const auto id = context_.next_window_event_id().next();
  (void)context_.post(message::Window{id_, window_message::AddEventListener{id, std::move(listener)}});
  return id;
}

}  // namespace veyra::runtime
