#pragma once
// A native window on GtkWindow. Sizes and positions are logical pixels;
// physical = logical × the window's scale factor. GTK has no maximizable or
// minimizable flag: they are kept here, read back, and stand for the window
// manager's controls (a maximize or minimize the user gets through a window
// manager that ignores the hints is undone). Which operations the flags allow
// is the runtime's rule.
//
// A menu bar sits above the content: every size and position the window
// reports or is given is the content's (the web views' area below the bar),
// except the outer ones, and the window grows by the bar. Keys go to the
// focused web view first; only keys its page does not handle reach the
// menu's accelerators and mnemonics.

#include "veyra/facility/gtk/gtk_compat.hpp"
#include "veyra/facility/gtk/gtk_event_loop.hpp"
#include "veyra/facility/gtk/gtk_menu.hpp"
#include "veyra/facility/native_window.hpp"

namespace veyra::facility::gtk {

class GtkNativeWindow final : public Window {
 public:
  // main thread. Creates and (when visible) shows the window.
  GtkNativeWindow(GtkEventLoop& loop, GtkMenus& menus, const WindowAttributes& attributes);
  // Destroys the native window; Destroyed is reported on a later turn.
  ~GtkNativeWindow() override;

  GtkWindow* gtk_window() const { return window_; }
  // The container web views go into: the content view fills it, children float on it.
  GtkOverlay* content() const { return content_; }

  NativeWindowId id() const override { return id_; }
  double scale_factor() const override;
  LogicalPosition<double> inner_position() const override;
  LogicalPosition<double> outer_position() const override;
  LogicalSize<double> content_size() const override;
  LogicalSize<double> outer_size() const override;
  bool is_fullscreen() const override { return has_state(GDK_WINDOW_STATE_FULLSCREEN); }
  bool is_minimized() const override { return has_state(GDK_WINDOW_STATE_ICONIFIED); }
  bool is_maximized() const override;
  bool is_focused() const override;
  bool is_decorated() const override;
  bool is_resizable() const override;
  bool is_maximizable() const override { return maximizable_; }
  bool is_minimizable() const override { return minimizable_; }
  bool is_closable() const override { return closable_; }
  bool is_visible() const override;
  bool is_always_on_top() const override { return always_on_top_; }
  SizeLimits size_limits() const override { return limits_; }
  std::string title() const override;
  config::Theme theme() const override;
  std::optional<NativeMonitor> monitor() const override;
  std::uintptr_t native_handle() const override { return reinterpret_cast<std::uintptr_t>(window_); }
  std::optional<std::uintptr_t> parent_handle() const override;

  void request_redraw() override;
  void request_user_attention(std::optional<AttentionType> type) override;
  void set_title(std::string_view title) override;
  void set_resizable(bool value) override;
  void set_maximizable(bool value) override;
  void set_minimizable(bool value) override;
  void set_closable(bool value) override;
  void set_maximized(bool value) override;
  void set_minimized(bool value) override;
  void set_visible(bool value) override;
  void set_decorations(bool value) override;
  // Shadows belong to the window manager on X11: kept as a flag, not applied.
  void set_shadow(bool value) override { shadow_ = value; }
  void set_always_on_top(bool value) override;
  void set_always_on_bottom(bool value) override;
  void set_visible_on_all_workspaces(bool value) override;
  // X11 cannot keep a window out of screen captures: kept as a flag, not applied.
  void set_content_protected(bool value) override { content_protected_ = value; }
  void set_inner_size(LogicalSize<double> size) override;
  void set_size_limits(const SizeLimits& limits) override;
  void set_outer_position(LogicalPosition<double> position) override;
  void set_fullscreen(bool value) override;
  void set_simple_fullscreen(bool value) override { set_fullscreen(value); }
  void focus() override;
  void set_focusable(bool value) override;
  void attach_blocking_sheet() override;
  void detach_blocking_sheet() override;
  bool has_sheet() const override { return sheet_ != nullptr; }
  void set_cursor_grab(bool value) override;
  void set_cursor_visible(bool value) override;
  void set_cursor_icon(CursorIcon icon) override;
  void set_cursor_position(LogicalPosition<double> position) override;
  void set_ignore_cursor_events(bool value) override;
  void start_dragging() override;
  void start_resize_dragging(ResizeDirection direction) override;
  // No counterpart on Linux desktops: kept, not shown.
  void set_badge_label(std::optional<std::string> label) override { badge_label_ = std::move(label); }
  // On the launcher, application-wide (LauncherEntry).
  void set_badge_count(std::optional<std::int64_t> count, std::string_view desktop_entry) override;
  void set_progress(const ProgressState& state, std::string_view desktop_entry) override;
  // Transparent title bars and a full-size content view (and the traffic-light
  // inset of the creation attributes) have no GTK counterpart: nothing is done.
  void set_title_bar(bool, bool) override {}
  void set_theme(std::optional<config::Theme> theme) override;
  void set_background_color(std::optional<config::Color> color) override;
  void set_icon(std::optional<Icon> icon) override;
  void set_skip_taskbar(bool value) override;
  void set_menu(std::optional<MenuDescription> menu) override;
  void popup_menu(const MenuDescription& menu, std::optional<LogicalPosition<double>> position) override;

  // The application menu changed: shown again unless the window has its own.
  void show_application_menu_if_shared();
  // An item of this window's menus was activated.
  void perform_menu_action(MenuNodeKind kind, MenuObjectKey key, MenuAction action,
                           const std::optional<AboutPanel>& about);
  // The menu bar's height, 0 without one.
  int menu_bar_height() const;

  // The application-wide theme: GTK's dark preference, which the facility's
  // appearance keeps.
  static config::Theme system_theme();

 private:
  bool has_state(GdkWindowState flag) const { return (state_ & flag) != 0; }
  void apply_size_limits();
  void apply_cursor();
  void report(decltype(NativeWindowEvent::event) event);
  void connect_signals();
  void show_bar(const MenuDescription* menu);
  void drop_popup();
  // Draws the window's own theme where GTK 3 lets one window differ: the
  // frame's variant (X11) and the menus' style.
  void apply_own_style();
  void style_menu(GtkWidget* menu);
  // Reports ThemeChanged when the window's theme is not the one last reported.
  void report_theme_change();
  WebKitWebView* focused_view() const;
  void run_editing_command(const char* command);
  // The web view items of the menu (print, reload, zoom) on the focused view.
  void act_on_page(MenuAction action);
  static gboolean on_key_press(GtkWidget*, GdkEventKey* event, gpointer self);

  static gboolean on_delete(GtkWidget*, GdkEvent*, gpointer self);
  static gboolean on_configure(GtkWidget*, GdkEventConfigure* event, gpointer self);
  static void on_size_allocate(GtkWidget*, GdkRectangle* allocation, gpointer self);
  static gboolean on_focus_in(GtkWidget*, GdkEvent*, gpointer self);
  static gboolean on_focus_out(GtkWidget*, GdkEvent*, gpointer self);
  static gboolean on_window_state(GtkWidget*, GdkEventWindowState* event, gpointer self);
  static void on_scale_factor(GObject*, GParamSpec*, gpointer self);
  static void on_system_theme(GObject*, GParamSpec*, gpointer self);

  GtkEventLoop& loop_;
  GtkMenus& menus_;
  NativeWindowId id_;
  GtkWindow* window_ = nullptr;
  GtkBox* layout_ = nullptr;  // the menu bar above the content
  GtkWidget* bar_ = nullptr;
  GtkAccelGroup* accelerators_ = nullptr;
  GtkWidget* popup_ = nullptr;
  std::optional<MenuDescription> own_menu_;
  GtkOverlay* content_ = nullptr;
  GtkWidget* sheet_ = nullptr;
  gulong theme_handler_ = 0;
  gulong dark_handler_ = 0;
  GdkWindowState state_ = static_cast<GdkWindowState>(0);
  SizeLimits limits_;
  bool maximizable_ = true;
  bool minimizable_ = true;
  bool closable_ = true;
  bool always_on_top_ = false;
  bool shadow_ = true;
  bool content_protected_ = false;
  bool cursor_visible_ = true;
  bool cursor_grabbed_ = false;
  CursorIcon cursor_icon_ = CursorIcon::Default;
  std::optional<config::Theme> theme_;
  config::Theme last_theme_ = config::Theme::Light;
  GtkStyleProvider* own_style_ = nullptr;  // the theme's provider in the window's own variant; GTK's
  std::optional<std::string> badge_label_;
  PhysicalSize<std::uint32_t> last_size_{};
  PhysicalPosition<std::int32_t> last_position_{};
  double last_scale_ = 1;
};

}  // namespace veyra::facility::gtk
