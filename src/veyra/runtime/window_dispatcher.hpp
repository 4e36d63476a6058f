#pragma once
// A clonable handle through which any thread operates one window. Every
// operation becomes a Window message; getters wait on a reply channel; close
// and destroy always travel through the queue.

#include "veyra/config/color.hpp"
#include "veyra/config/window_styles.hpp"
#include "veyra/runtime/runtime_error.hpp"
#include "veyra/runtime/geometry.hpp"
#include "veyra/runtime/ids.hpp"
#include "veyra/runtime/listener_map.hpp"
#include "veyra/runtime/monitor.hpp"
#include "veyra/runtime/runtime_context.hpp"
#include "veyra/runtime/webview_dispatcher.hpp"
#include "veyra/runtime/window_values.hpp"

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <vector>

namespace veyra::runtime {

class NativeWindowDispatcher {
 public:
  NativeWindowDispatcher(WindowId id, RuntimeContext context) : id_(id), context_(std::move(context)) {}

  // any thread, for every operation.
  WindowId id() const { return id_; }
  const RuntimeContext& context() const { return context_; }

  // Getters.
  std::expected<double, Error> scale_factor() const;
  std::expected<PhysicalPosition<std::int32_t>, Error> inner_position() const;
  std::expected<PhysicalPosition<std::int32_t>, Error> outer_position() const;
  // The content view's size when the window holds child web views or none at
  // all, otherwise its first web view's size.
  std::expected<PhysicalSize<std::uint32_t>, Error> inner_size() const;
  std::expected<PhysicalSize<std::uint32_t>, Error> outer_size() const;
  std::expected<bool, Error> is_fullscreen() const;
  std::expected<bool, Error> is_minimized() const;
  std::expected<bool, Error> is_maximized() const;
  std::expected<bool, Error> is_focused() const;
  std::expected<bool, Error> is_decorated() const;
  std::expected<bool, Error> is_resizable() const;
  std::expected<bool, Error> is_maximizable() const;
  std::expected<bool, Error> is_minimizable() const;
  std::expected<bool, Error> is_closable() const;
  std::expected<bool, Error> is_visible() const;
  // True exactly when no sheet is attached.
  std::expected<bool, Error> is_enabled() const;
  std::expected<bool, Error> is_always_on_top() const;
  std::expected<std::string, Error> title() const;
  std::expected<config::Theme, Error> theme() const;
  std::expected<std::optional<Monitor>, Error> current_monitor() const;
  std::expected<std::optional<Monitor>, Error> primary_monitor() const;
  std::expected<std::vector<Monitor>, Error> available_monitors() const;
  std::expected<std::optional<Monitor>, Error> monitor_from_point(double x, double y) const;
  std::expected<std::uintptr_t, Error> window_handle() const;

  // Setters: answered once the message is sent.
  std::expected<void, Error> center() const;
  std::expected<void, Error> request_user_attention(std::optional<AttentionType> type) const;
  std::expected<void, Error> set_resizable(bool value) const;
  std::expected<void, Error> set_maximizable(bool value) const;
  std::expected<void, Error> set_minimizable(bool value) const;
  std::expected<void, Error> set_closable(bool value) const;
  std::expected<void, Error> set_title(std::string title) const;
  std::expected<void, Error> maximize() const;
  std::expected<void, Error> unmaximize() const;
  std::expected<void, Error> minimize() const;
  std::expected<void, Error> unminimize() const;
  std::expected<void, Error> show() const;
  std::expected<void, Error> hide() const;
  std::expected<void, Error> close() const;
  std::expected<void, Error> destroy() const;
  std::expected<void, Error> set_decorations(bool value) const;
  std::expected<void, Error> set_shadow(bool value) const;
  std::expected<void, Error> set_always_on_top(bool value) const;
  std::expected<void, Error> set_always_on_bottom(bool value) const;
  std::expected<void, Error> set_visible_on_all_workspaces(bool value) const;
  std::expected<void, Error> set_content_protected(bool value) const;
  std::expected<void, Error> set_size(Size size) const;
  std::expected<void, Error> set_min_size(std::optional<Size> size) const;
  std::expected<void, Error> set_max_size(std::optional<Size> size) const;
  std::expected<void, Error> set_size_constraints(WindowSizeConstraints constraints) const;
  std::expected<void, Error> set_position(Position position) const;
  std::expected<void, Error> set_fullscreen(bool value) const;
  std::expected<void, Error> set_simple_fullscreen(bool value) const;
  std::expected<void, Error> set_focus() const;
  std::expected<void, Error> set_focusable(bool value) const;
  // Disabled, a sheet over the window blocks its input.
  std::expected<void, Error> set_enabled(bool value) const;
  std::expected<void, Error> set_cursor_grab(bool value) const;
  std::expected<void, Error> set_cursor_visible(bool value) const;
  std::expected<void, Error> set_cursor_icon(CursorIcon icon) const;
  std::expected<void, Error> set_cursor_position(Position position) const;
  std::expected<void, Error> set_ignore_cursor_events(bool value) const;
  std::expected<void, Error> start_dragging() const;
  std::expected<void, Error> start_resize_dragging(ResizeDirection direction) const;
  // `desktop_entry`: see facility::Window::set_badge_count.
  std::expected<void, Error> set_badge_count(std::optional<std::int64_t> count, std::string desktop_entry = {}) const;
  std::expected<void, Error> set_badge_label(std::optional<std::string> label) const;
  std::expected<void, Error> set_progress_bar(ProgressState state, std::string desktop_entry = {}) const;
  std::expected<void, Error> set_title_bar_style(config::TitleBarStyle style) const;
  std::expected<void, Error> set_theme(std::optional<config::Theme> theme) const;
  std::expected<void, Error> set_background_color(std::optional<config::Color> color) const;
  std::expected<void, Error> set_icon(facility::Icon icon) const;
  std::expected<void, Error> set_skip_taskbar(bool value) const;
  // Accepted; a taskbar overlay icon has no meaning on the desktops served.
  std::expected<void, Error> set_overlay_icon(std::optional<facility::Icon> icon) const;

  // Always through the queue; the id is answered even when the send fails.
  ListenerId on_window_event(WindowEventListener listener) const;

 private:
  std::expected<void, Error> apply(std::move_only_function<void(WindowTarget&)> operation) const;
  template <typename T, typename F>
  std::expected<T, Error> query(F read) const;

  WindowId id_;
  RuntimeContext context_;
};

// The first web view of a newly created window, with its choice of the https
// form for custom-scheme URLs.
struct DetachedWindowWebview {
  DetachedWebview webview;
  bool use_https_scheme = false;
};

// What window creation hands back to the application layer.
struct DetachedWindow {
  WindowId id;
  std::string label;
  NativeWindowDispatcher dispatcher;
  std::optional<DetachedWindowWebview> webview;
};

// main thread. The inner size rule, in physical pixels.
PhysicalSize<std::uint32_t> inner_size_of(const WindowWrapper& wrapper, const facility::Window& window);

}  // namespace veyra::runtime
