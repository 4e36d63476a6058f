#pragma once
// Native windows: the settled attributes a window is created from, and the
// operations a toolkit performs on it. Units are points (logical) unless a
// name says physical; the runtime does every conversion. The runtime also
// decides every rule (default size, limits, centring, which flags allow which
// operation): a facility carries out what it is asked, as its toolkit does.

#include "veyra/config/color.hpp"
#include "veyra/config/window_styles.hpp"
#include "veyra/core/dpi.hpp"
#include "veyra/facility/menu.hpp"
#include "veyra/facility/native_monitor.hpp"
#include "veyra/facility/native_window_events.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace veyra::facility {

// Pointer shapes, named as CSS cursors are.
enum class CursorIcon : std::uint8_t {
  Default, Crosshair, Hand, Arrow, Move, Text, Wait, Help, Progress, NotAllowed, ContextMenu, Cell,
  VerticalText, Alias, Copy, NoDrop, Grab, Grabbing, AllScroll, ZoomIn, ZoomOut, EResize, NResize,
  NeResize, NwResize, SResize, SeResize, SwResize, WResize, EwResize, NsResize, NeswResize, NwseResize,
  ColResize, RowResize,
};

enum class ResizeDirection : std::uint8_t { East, North, NorthEast, NorthWest, South, SouthEast, SouthWest, West };

enum class AttentionType : std::uint8_t { Critical, Informational };

enum class ProgressStatus : std::uint8_t { None, Normal, Indeterminate, Paused, Error };

struct ProgressState {
  std::optional<ProgressStatus> status;
  std::optional<std::uint64_t> progress;  // percent
  friend bool operator==(const ProgressState&, const ProgressState&) = default;
};

// 32-bit RGBA pixels, row by row; rgba.size() == width * height * 4.
struct Icon {
  std::vector<std::uint8_t> rgba;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  friend bool operator==(const Icon&, const Icon&) = default;
};

// Limits of a window's content size; none leaves that dimension unlimited.
struct SizeLimits {
  std::optional<double> min_width, min_height, max_width, max_height;
  friend bool operator==(const SizeLimits&, const SizeLimits&) = default;
};

struct WindowAttributes {
  std::string title = "Veyra App";
  // The content size. The runtime settles it before creation (the default
  // size, held to the limits); a facility refuses a window without one.
  std::optional<LogicalSize<double>> inner_size;
  // Outer position of the frame.
  std::optional<LogicalPosition<double>> position;
  std::optional<double> min_width, min_height, max_width, max_height;
  bool resizable = true;
  bool maximizable = true;
  bool minimizable = true;
  bool closable = true;  // whether the user's close control is offered
  bool fullscreen = false;  // borderless, on `fullscreen_monitor` or the window's own
  std::optional<NativeMonitorId> fullscreen_monitor;
  bool focused = true;  // take focus when shown
  bool focusable = true;
  bool maximized = false;
  bool visible = true;
  bool decorations = true;
  bool always_on_top = false;
  bool always_on_bottom = false;
  bool visible_on_all_workspaces = false;
  bool content_protected = false;
  bool title_hidden = false;
  bool titlebar_transparent = false;
  bool fullsize_content_view = false;
  std::optional<LogicalPosition<double>> traffic_light_inset;
  std::optional<std::string> tabbing_identifier;
  bool shadow = true;
  std::optional<config::Theme> theme;  // none follows the system
  std::optional<config::Color> background_color;
  std::optional<Icon> icon;
  // The native handle of the window this one belongs to (kept above it, as a
  // dialog over its owner). The runtime reads it from a live window just
  // before creation, on the main thread.
  std::optional<std::uintptr_t> parent;
  friend bool operator==(const WindowAttributes&, const WindowAttributes&) = default;
};

// One native window. Created by Facility::create_window; destroying the object
// destroys the native window, after which the toolkit reports Destroyed for it.
// Every member is main thread only.
class Window {
 public:
  virtual ~Window() = default;

  virtual NativeWindowId id() const = 0;

  // Reading back.
  virtual double scale_factor() const = 0;
  virtual LogicalPosition<double> inner_position() const = 0;
  virtual LogicalPosition<double> outer_position() const = 0;
  // The content view's size and the frame's size.
  virtual LogicalSize<double> content_size() const = 0;
  virtual LogicalSize<double> outer_size() const = 0;
  virtual bool is_fullscreen() const = 0;
  virtual bool is_minimized() const = 0;
  virtual bool is_maximized() const = 0;
  virtual bool is_focused() const = 0;  // the key window
  virtual bool is_decorated() const = 0;
  virtual bool is_resizable() const = 0;
  virtual bool is_maximizable() const = 0;
  virtual bool is_minimizable() const = 0;
  virtual bool is_closable() const = 0;
  virtual bool is_visible() const = 0;
  virtual bool is_always_on_top() const = 0;
  virtual SizeLimits size_limits() const = 0;
  virtual std::string title() const = 0;
  // The effective appearance: the window's own, else the system's.
  virtual config::Theme theme() const = 0;
  // The monitor the window is on, if any.
  virtual std::optional<NativeMonitor> monitor() const = 0;
  // The toolkit's window handle (NSWindow*, GtkWindow*), as a number.
  virtual std::uintptr_t native_handle() const = 0;
  // The handle of the window this one belongs to, while that window lives.
  virtual std::optional<std::uintptr_t> parent_handle() const = 0;

  // Operating.
  virtual void request_redraw() = 0;
  virtual void request_user_attention(std::optional<AttentionType> type) = 0;
  virtual void set_title(std::string_view title) = 0;
  virtual void set_resizable(bool value) = 0;
  virtual void set_maximizable(bool value) = 0;
  virtual void set_minimizable(bool value) = 0;
  virtual void set_closable(bool value) = 0;
  // Carried out whatever the flags say: the runtime refuses what they forbid.
  virtual void set_maximized(bool value) = 0;
  virtual void set_minimized(bool value) = 0;
  virtual void set_visible(bool value) = 0;
  virtual void set_decorations(bool value) = 0;
  virtual void set_shadow(bool value) = 0;
  virtual void set_always_on_top(bool value) = 0;
  virtual void set_always_on_bottom(bool value) = 0;
  virtual void set_visible_on_all_workspaces(bool value) = 0;
  virtual void set_content_protected(bool value) = 0;
  // The runtime has held the size to the limits already.
  virtual void set_inner_size(LogicalSize<double> size) = 0;
  // The limits the user's resizing keeps to.
  virtual void set_size_limits(const SizeLimits& limits) = 0;
  virtual void set_outer_position(LogicalPosition<double> position) = 0;
  // Borderless fullscreen on the window's current monitor, or windowed.
  virtual void set_fullscreen(bool value) = 0;
  // Fullscreen without a desktop of its own.
  virtual void set_simple_fullscreen(bool value) = 0;
  // Makes the window the key window and brings it forward.
  virtual void focus() = 0;
  virtual void set_focusable(bool value) = 0;
  // A sheet attached to the window blocks its input (the runtime's enabled state).
  virtual void attach_blocking_sheet() = 0;
  virtual void detach_blocking_sheet() = 0;
  virtual bool has_sheet() const = 0;
  virtual void set_cursor_grab(bool value) = 0;
  virtual void set_cursor_visible(bool value) = 0;
  virtual void set_cursor_icon(CursorIcon icon) = 0;
  virtual void set_cursor_position(LogicalPosition<double> position) = 0;
  virtual void set_ignore_cursor_events(bool value) = 0;
  virtual void start_dragging() = 0;
  virtual void start_resize_dragging(ResizeDirection direction) = 0;
  // The application badge text, or none to remove it.
  virtual void set_badge_label(std::optional<std::string> label) = 0;
  // The application's badge number, or none to remove it, and its progress
  // indicator. `desktop_entry` ("<package>.desktop") names the application
  // where a desktop keys launcher entries by it.
  virtual void set_badge_count(std::optional<std::int64_t> count, std::string_view desktop_entry) = 0;
  virtual void set_progress(const ProgressState& state, std::string_view desktop_entry) = 0;
  virtual void set_title_bar(bool transparent, bool fullsize_content_view) = 0;
  virtual void set_theme(std::optional<config::Theme> theme) = 0;
  virtual void set_background_color(std::optional<config::Color> color) = 0;
  virtual void set_icon(std::optional<Icon> icon) = 0;
  virtual void set_skip_taskbar(bool value) = 0;

  // Menus. The window shows its own menu, or with none the application's
  // (where the platform puts menus into windows). A menu bar inside the window
  // leaves the content size as it was: the window grows by the bar.
  virtual void set_menu(std::optional<MenuDescription> menu) = 0;
  // Shows a pop-up menu over the content, at `position` (from the content's
  // top-left corner) or, with none, at the pointer.
  virtual void popup_menu(const MenuDescription& menu, std::optional<LogicalPosition<double>> position) = 0;
};

}  // namespace veyra::facility
