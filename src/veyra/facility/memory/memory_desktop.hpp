#pragma once
// The in-memory desktop: every window, web view and monitor the in-memory
// facility knows, with everything the system asked of them, readable by tests.
// Main thread only.

#include "veyra/facility/facility.hpp"
#include "veyra/facility/memory/memory_event_loop.hpp"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace veyra::facility::memory {

using NativeWebviewId = std::uint64_t;

// A window's content sits below a title bar of this height (points) when the
// window is decorated.
inline constexpr double kTitleBarHeight = 28;

struct WindowState {
  NativeWindowId id = 0;
  // The attributes the window was created with, kept current by every setter.
  WindowAttributes attributes;
  LogicalSize<double> content_size;
  LogicalPosition<double> position;  // outer
  double scale_factor = 1;
  bool minimized = false;
  bool simple_fullscreen = false;
  bool sheet = false;
  int redraws = 0;
  std::optional<std::optional<AttentionType>> attention;  // last request, if any
  bool cursor_grab = false;
  bool cursor_visible = true;
  CursorIcon cursor_icon = CursorIcon::Default;
  std::optional<LogicalPosition<double>> cursor_position;
  bool ignore_cursor_events = false;
  int drags = 0;
  std::optional<ResizeDirection> resize_drag;
  std::optional<std::string> badge_label;
  std::optional<std::int64_t> badge_count;
  ProgressState progress;
  std::string desktop_entry;  // given with the last badge count or progress
  bool skip_taskbar = false;
  std::vector<NativeWebviewId> webviews;  // in creation order
  // The window's own menu (recorded; AppKit shows menus in the menu bar only).
  std::optional<MenuDescription> menu;
  // Every pop-up shown over the window, in order.
  std::vector<std::pair<MenuDescription, std::optional<LogicalPosition<double>>>> popups;
};

struct MemoryBrowsingContext final : BrowsingContext {
  explicit MemoryBrowsingContext(BrowsingContextOptions o) : options(std::move(o)) {}
  BrowsingContextOptions options;
  // Set by the first web view built on it; later ones must ask for the same (as in WebKit).
  std::optional<std::optional<ProxyEndpoint>> proxy;
};

// The outcome of one custom-scheme request, as the page sees it.
struct SchemeExchange {
  std::optional<HttpResponse> response;
  bool failed = false;  // the responder was dropped unanswered
};

// Content shown in place of a page that failed to load.
struct AlternatePage {
  std::string html;
  std::string url;
};

struct WebviewState {
  NativeWebviewId id = 0;
  NativeWindowId window = 0;
  bool alive = true;         // false once closed
  bool window_alive = true;  // false once its window is gone
  WebviewDescription description;
  LogicalRect bounds;
  bool visible = true;
  bool focused = false;
  double zoom = 1;
  std::optional<config::Color> background_color;
  int prints = 0;
  int data_clears = 0;
  int reloads = 0;
  std::vector<AlternatePage> alternate_pages;  // in the order shown
  std::vector<std::string> evaluated;         // every script evaluated, in order
  std::vector<std::string> opened_files;      // drops the engine handled itself
  std::vector<Cookie> cookies;

  bool has_scheme(std::string_view scheme) const;
};

struct Desktop {
  MemoryEventLoop loop;
  std::vector<NativeMonitor> monitors;
  std::size_t primary = 0;
  config::Theme system_theme = config::Theme::Light;
  // The application-wide theme, when one is set; it wins over the system's.
  std::optional<config::Theme> application_theme;
  std::map<NativeWindowId, WindowState> windows;
  std::map<NativeWebviewId, std::shared_ptr<WebviewState>> webviews;
  std::optional<NativeWindowId> key_window;
  NativeWindowId next_window = 1;
  NativeWebviewId next_webview = 1;
  std::optional<std::string> fail_next_window;
  std::optional<std::string> fail_next_webview;
  std::vector<std::weak_ptr<MemoryBrowsingContext>> contexts;
  // The application's main menu and the process-wide menu handler.
  std::optional<MenuDescription> main_menu;
  MenuHandler menu_handler;

  // Reports a window event on a later turn of the loop, as a toolkit does.
  void post_event(NativeWindowId window, decltype(NativeWindowEvent::event) event);
  // The monitor whose bounds hold the point, else the primary one.
  const NativeMonitor* monitor_at(LogicalPosition<double> point) const;
  void make_key(std::optional<NativeWindowId> window);
  // The theme of windows without one of their own.
  config::Theme shared_theme() const { return application_theme.value_or(system_theme); }
  config::Theme theme_of(const WindowState& window) const { return window.attributes.theme.value_or(shared_theme()); }
  // Runs `change`, then reports ThemeChanged to each window whose theme it changed.
  void change_themes(const std::function<void()>& change);
};

}  // namespace veyra::facility::memory
