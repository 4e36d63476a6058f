/*
 * Wraps one top-level GTK window for the runtime: the constructor builds the widget tree and
 * applies the attributes, setters forward to GTK, and signal handlers turn what GTK reports into
 * events. Those events go through report() to the event loop, tagged with the window's id. Sizes
 * exchanged with the runtime leave out the menu bar, while GTK's include it, so menu_bar_height()
 * is added on the way in and subtracted on the way out. The last reported position, size and scale
 * are kept so that repeated signals raise no repeated events. The constructor and destructor must
 * run on the main thread.
 */
#include "veyra/facility/gtk/gtk_window.hpp"

#include "veyra/core/saturate.hpp"
#include "veyra/core/thread_check.hpp"
#include "veyra/facility/gtk/gtk_launcher_entry.hpp"
#include "veyra/facility/gtk/gtk_monitor.hpp"

#include <fmt/format.h>

#include <array>
#include <atomic>
#include <climits>
#include <cmath>
#include <cstring>
#include <string>
#include <utility>

// Last: X11 defines macros that clash with other headers.
#include <X11/Xlib.h>
#include <gdk/gdkx.h>

namespace veyra::facility::gtk {
namespace {

// fetch_add returns the value before the increment, so the first window gets 1 and the next one 2.
std::atomic<NativeWindowId> next_window_id{1};

// GDK takes whole logical pixels.
int px(double v) { return saturating_round<int>(v); }

// CSS cursor names, in the order of CursorIcon.
constexpr std::array<const char*, 35> kCursorNames = {
    "default",   "crosshair", "pointer",  "default",   "move",        "text",      "wait",       "help",
    "progress",  "not-allowed", "context-menu", "cell", "vertical-text", "alias",  "copy",       "no-drop",
    "grab",      "grabbing",  "all-scroll", "zoom-in", "zoom-out",    "e-resize",  "n-resize",   "ne-resize",
    "nw-resize", "s-resize",  "se-resize", "sw-resize", "w-resize",   "ew-resize", "ns-resize",  "nesw-resize",
    "nwse-resize", "col-resize", "row-resize",
};

// The switch has no default, so a compiler can warn when a direction is added without a case.
GdkWindowEdge edge_of(ResizeDirection d) {
  switch (d) {
    case ResizeDirection::East: return GDK_WINDOW_EDGE_EAST;
    case ResizeDirection::North: return GDK_WINDOW_EDGE_NORTH;
    case ResizeDirection::NorthEast: return GDK_WINDOW_EDGE_NORTH_EAST;
    case ResizeDirection::NorthWest: return GDK_WINDOW_EDGE_NORTH_WEST;
    case ResizeDirection::South: return GDK_WINDOW_EDGE_SOUTH;
    case ResizeDirection::SouthEast: return GDK_WINDOW_EDGE_SOUTH_EAST;
    case ResizeDirection::SouthWest: return GDK_WINDOW_EDGE_SOUTH_WEST;
    case ResizeDirection::West: return GDK_WINDOW_EDGE_WEST;
  }
  // A value that matches no case resizes from the bottom right corner.
  return GDK_WINDOW_EDGE_SOUTH_EAST;
}

// The pointer's root position and the first pressed button, for move and resize drags.
struct PointerNow {
  int x = 0;
  int y = 0;
};
// Without a seat or a pointer device the position stays at 0, 0. The coordinates are relative to
// the root window, as GTK's move and resize drags expect.
PointerNow pointer_now(GtkWindow* window) {
  PointerNow p;
  auto* seat = gdk_display_get_default_seat(gtk_widget_get_display(GTK_WIDGET(window)));
  if (auto* pointer = seat != nullptr ? gdk_seat_get_pointer(seat) : nullptr) {
    gdk_device_get_position(pointer, nullptr, &p.x, &p.y);
  }
  return p;
}

}  // namespace

GtkNativeWindow::GtkNativeWindow(GtkEventLoop& loop, GtkMenus& menus, const WindowAttributes& a)
    : loop_(loop), menus_(menus), id_(next_window_id.fetch_add(1)) {
  VEYRA_ASSERT_MAIN_THREAD();
  window_ = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
  layout_ = GTK_BOX(gtk_box_new(GTK_ORIENTATION_VERTICAL, 0));
  content_ = GTK_OVERLAY(gtk_overlay_new());
  // Packed at the end and expanding, the content takes the height that the box's other children
  // leave.
  gtk_box_pack_end(layout_, GTK_WIDGET(content_), TRUE, TRUE, 0);
  gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(layout_));
  // The final gtk_widget_show() on the window does not show its descendants, so the two containers
  // are shown here.
  gtk_widget_show(GTK_WIDGET(content_));
  gtk_widget_show(GTK_WIDGET(layout_));
  menus_.add_window(this);
  // This comes before the size and the limits are set, because both add menu_bar_height().
  if (menus_.application_menu()) show_bar(&*menus_.application_menu());

  gtk_window_set_title(window_, a.title.c_str());
  if (a.parent) {
    // A live window's handle, read by the runtime just before; GTK forgets
    // the relation by itself when the parent is destroyed.
    auto* owner = reinterpret_cast<GtkWindow*>(*a.parent);  // NOLINT: the handle is a GtkWindow*
    if (GTK_IS_WINDOW(owner)) gtk_window_set_transient_for(window_, owner);
  }
  // The runtime settled the size within the limits (GtkFacility checks it is there).
  const auto size = *a.inner_size;
  limits_ = {a.min_width, a.min_height, a.max_width, a.max_height};
  // The requested size is that of the content: 800x600 under a bar 30 high asks GTK for 800x630.
  gtk_window_set_default_size(window_, px(size.width), px(size.height) + menu_bar_height());
  apply_size_limits();
  if (a.position) gtk_window_move(window_, px(a.position->x), px(a.position->y));

  gtk_window_set_resizable(window_, a.resizable ? TRUE : FALSE);
  maximizable_ = a.maximizable;
  minimizable_ = a.minimizable;
  closable_ = a.closable;
  gtk_window_set_deletable(window_, a.closable ? TRUE : FALSE);
  gtk_window_set_decorated(window_, a.decorations ? TRUE : FALSE);
  gtk_window_set_accept_focus(window_, a.focusable ? TRUE : FALSE);
  // A window that may not take focus must not ask for it when it is mapped either, whatever the
  // attribute says.
  gtk_window_set_focus_on_map(window_, a.focused && a.focusable ? TRUE : FALSE);
  shadow_ = a.shadow;
  content_protected_ = a.content_protected;
  always_on_top_ = a.always_on_top;
  if (a.always_on_top) gtk_window_set_keep_above(window_, TRUE);
  if (a.always_on_bottom) gtk_window_set_keep_below(window_, TRUE);
  if (a.visible_on_all_workspaces) gtk_window_stick(window_);
  theme_ = a.theme;
  last_theme_ = theme();
  if (a.background_color) set_background_color(a.background_color);
  if (a.icon) set_icon(a.icon);
  if (a.maximized) gtk_window_maximize(window_);
  if (a.fullscreen) {
    auto* display = gdk_display_get_default();
    GdkMonitor* target = nullptr;
    // The handle is only compared with the addresses of the present monitors, never dereferenced,
    // so one for a monitor that is gone simply finds nothing. Without a requested monitor the loop
    // does not run at all, and the plain fullscreen call below is used.
    for (int i = 0; a.fullscreen_monitor && i < gdk_display_get_n_monitors(display); ++i) {
      auto* m = gdk_display_get_monitor(display, i);
      if (reinterpret_cast<std::uintptr_t>(m) == *a.fullscreen_monitor) target = m;
    }
    if (target != nullptr) {
      gtk_window_fullscreen_on_monitor(window_, gdk_display_get_default_screen(display),
                                       [&] {
                                         // GTK wants the monitor's index rather than the monitor,
                                         // so the one found is looked up once more.
                                         for (int i = 0; i < gdk_display_get_n_monitors(display); ++i) {
                                           if (gdk_display_get_monitor(display, i) == target) return i;
                                         }
                                         return 0;
                                       }());
    } else {
      gtk_window_fullscreen(window_);
    }
  }

  // Connected before the window is realized and shown, so that the first configure, allocation and
  // state events already reach the handlers.
  connect_signals();
  // Realizing creates the GdkWindow even if the window stays hidden. The cursor, grab and
  // input-shape setters return without effect while there is none.
  gtk_widget_realize(GTK_WIDGET(window_));
  apply_own_style();
  // The baseline for on_scale_factor, which reports only a scale that differs from this one.
  last_scale_ = scale_factor();
  if (a.visible) gtk_widget_show(GTK_WIDGET(window_));
}

// Teardown runs from the outside in: whatever could still call into this object or depends on the
// GdkWindow goes before the widget itself.
GtkNativeWindow::~GtkNativeWindow() {
  VEYRA_ASSERT_MAIN_THREAD();
  auto* settings = gtk_settings_get_default();
  // The settings object outlives this window, so handlers left on it would be called with a
  // dangling pointer. An id of 0 means that none was connected.
  if (settings != nullptr && theme_handler_ != 0) g_signal_handler_disconnect(settings, theme_handler_);
  if (settings != nullptr && dark_handler_ != 0) g_signal_handler_disconnect(settings, dark_handler_);
  // The grab is released while the GdkWindow still exists, since set_cursor_grab() does nothing
  // without one.
  if (cursor_grabbed_) set_cursor_grab(false);
  detach_blocking_sheet();
  menus_.remove_window(this);
  drop_popup();
  // Disconnected first, so that signals emitted while the widget is being destroyed no longer
  // reach this half-destroyed object.
  g_signal_handlers_disconnect_by_data(window_, this);
  gtk_widget_destroy(GTK_WIDGET(window_));
  if (accelerators_ != nullptr) g_object_unref(accelerators_);
  report(native_window_event::Destroyed{});
}

void GtkNativeWindow::connect_signals() {
  auto* w = GTK_WIDGET(window_);
  connect(w, "delete-event", &on_delete, this);
  connect(w, "configure-event", &on_configure, this);
  connect(w, "size-allocate", &on_size_allocate, this);
  connect(w, "focus-in-event", &on_focus_in, this);
  connect(w, "focus-out-event", &on_focus_out, this);
  connect(w, "window-state-event", &on_window_state, this);
  connect(w, "notify::scale-factor", &on_scale_factor, this);
  connect(w, "key-press-event", &on_key_press, this);
  if (auto* settings = gtk_settings_get_default()) {
    // The ids are kept for the destructor. The window's own handlers need none, as they are
    // disconnected by their data pointer.
    theme_handler_ = connect(settings, "notify::gtk-theme-name", &on_system_theme, this);
    dark_handler_ = connect(settings, "notify::gtk-application-prefer-dark-theme", &on_system_theme, this);
  }
}

// The event carries the window's id and no pointer to it, which lets the destructor report
// Destroyed as well.
void GtkNativeWindow::report(decltype(NativeWindowEvent::event) event) {
  loop_.report_later(NativeWindowEvent{id_, std::move(event)});
}

// The window manager's close (WM_DELETE_WINDOW) or gtk_window_close: the
// runtime decides (also whether a window that is not closable, or has a
// sheet, hears the user), so GTK never closes the window by itself.
gboolean GtkNativeWindow::on_delete(GtkWidget*, GdkEvent*, gpointer self) {
  static_cast<GtkNativeWindow*>(self)->report(native_window_event::CloseRequested{});
  return TRUE;
}

// Configure events also come for changes of size alone, hence the comparison with the last
// position. Positions are compared in physical pixels: 100, 50 at scale 2 is reported as 200, 100.
// Returning FALSE lets GTK's own configure handler run, which its resizing depends on.
gboolean GtkNativeWindow::on_configure(GtkWidget*, GdkEventConfigure*, gpointer self) {
  auto& w = *static_cast<GtkNativeWindow*>(self);
  const auto position = w.outer_position().to_physical<std::int32_t>(w.scale_factor());
  if (position != w.last_position_) {
    w.last_position_ = position;
    w.report(native_window_event::Moved{position});
  }
  return FALSE;
}

// A new size is reported once the window has laid out its children (GTK
// allocates them before this handler runs), not at the configure event that
// precedes that layout: whoever reads the web view's size on hearing of the
// resize reads the new one.
void GtkNativeWindow::on_size_allocate(GtkWidget*, GdkRectangle* allocation, gpointer self) {
  auto& w = *static_cast<GtkNativeWindow*>(self);
  // Clamped at 0 because the physical size is unsigned. An allocation of 800x630 with a bar of 30
  // at scale 2 is reported as 1600x1200.
  const double height = std::max(0, allocation->height - w.menu_bar_height());
  const auto size = LogicalSize<double>{static_cast<double>(allocation->width), height}.to_physical<std::uint32_t>(
      w.scale_factor());
  if (size != w.last_size_) {
    w.last_size_ = size;
    w.report(native_window_event::Resized{size});
  }
}

gboolean GtkNativeWindow::on_focus_in(GtkWidget*, GdkEvent*, gpointer self) {
  static_cast<GtkNativeWindow*>(self)->report(native_window_event::Focused{true});
  // GTK's own focus handling must still run, so the event is not consumed.
  return FALSE;
}

gboolean GtkNativeWindow::on_focus_out(GtkWidget*, GdkEvent*, gpointer self) {
  static_cast<GtkNativeWindow*>(self)->report(native_window_event::Focused{false});
  return FALSE;
}

// Window managers may ignore the hints that take a control away: undo a
// maximize or minimize the user reached through such a control.
gboolean GtkNativeWindow::on_window_state(GtkWidget*, GdkEventWindowState* event, gpointer self) {
  auto& w = *static_cast<GtkNativeWindow*>(self);
  w.state_ = event->new_window_state;
  const auto changed = event->changed_mask;
  // The changed mask limits the undo to the moment the state is entered, rather than repeating it
  // on later events while the bit is still set. The event does not say who asked, so
  // set_maximized(true) on a window that is not maximizable is undone too.
  if ((changed & GDK_WINDOW_STATE_MAXIMIZED) != 0 && w.has_state(GDK_WINDOW_STATE_MAXIMIZED) && !w.maximizable_) {
    gtk_window_unmaximize(w.window_);
  }
  if ((changed & GDK_WINDOW_STATE_ICONIFIED) != 0 && w.has_state(GDK_WINDOW_STATE_ICONIFIED) && !w.minimizable_) {
    gtk_window_deiconify(w.window_);
    gtk_window_present(w.window_);
  }
  return FALSE;
}

void GtkNativeWindow::on_scale_factor(GObject*, GParamSpec*, gpointer self) {
  auto& w = *static_cast<GtkNativeWindow*>(self);
  const double s = w.scale_factor();
  if (s == w.last_scale_) return;
  w.last_scale_ = s;
  // The physical size goes along because it changes with the scale while the logical one may not:
  // 800x600 becomes 1600x1200 when the scale goes from 1 to 2.
  w.report(native_window_event::ScaleFactorChanged{s, w.content_size().to_physical<std::uint32_t>(s)});
}

double GtkNativeWindow::scale_factor() const {
  const int s = gtk_widget_get_scale_factor(GTK_WIDGET(window_));
  return s > 0 ? s : 1;
}

// The top left corner of the content in root coordinates: a client area starting at y 100 under a
// bar of 30 gives 130. Without a GdkWindow, GTK's own idea of the window position is the starting
// point.
LogicalPosition<double> GtkNativeWindow::inner_position() const {
  int x = 0;
  int y = 0;
  if (auto* gdk = gtk_widget_get_window(GTK_WIDGET(window_))) {
    gdk_window_get_origin(gdk, &x, &y);
  } else {
    gtk_window_get_position(window_, &x, &y);
  }
  return {static_cast<double>(x), static_cast<double>(y + menu_bar_height())};
}

LogicalPosition<double> GtkNativeWindow::outer_position() const {
  int x = 0;
  int y = 0;
  gtk_window_get_position(window_, &x, &y);
  return {static_cast<double>(x), static_cast<double>(y)};
}

// The inverse of set_inner_size(): GTK's size leaves out the window manager's frame but includes
// the menu bar, which is subtracted here.
LogicalSize<double> GtkNativeWindow::content_size() const {
  int w = 0;
  int h = 0;
  gtk_window_get_size(window_, &w, &h);
  return {static_cast<double>(w), static_cast<double>(std::max(0, h - menu_bar_height()))};
}

LogicalSize<double> GtkNativeWindow::outer_size() const {
  auto* gdk = gtk_widget_get_window(GTK_WIDGET(window_));
  // Before the window is realized there is no frame to measure, so the content size stands in.
  if (gdk == nullptr) return content_size();
  GdkRectangle frame;
  gdk_window_get_frame_extents(gdk, &frame);
  return {static_cast<double>(frame.width), static_cast<double>(frame.height)};
}

bool GtkNativeWindow::is_maximized() const { return gtk_window_is_maximized(window_) != FALSE; }
bool GtkNativeWindow::is_focused() const { return gtk_window_is_active(window_) != FALSE; }
bool GtkNativeWindow::is_decorated() const { return gtk_window_get_decorated(window_) != FALSE; }
bool GtkNativeWindow::is_resizable() const { return gtk_window_get_resizable(window_) != FALSE; }
bool GtkNativeWindow::is_visible() const { return gtk_widget_get_visible(GTK_WIDGET(window_)) != FALSE; }

// The same integer form of a GtkWindow pointer that the constructor takes as its parent attribute.
std::optional<std::uintptr_t> GtkNativeWindow::parent_handle() const {
  auto* parent = gtk_window_get_transient_for(window_);
  if (parent == nullptr) return std::nullopt;
  return reinterpret_cast<std::uintptr_t>(parent);
}

std::string GtkNativeWindow::title() const {
  const char* t = gtk_window_get_title(window_);
  return t != nullptr ? std::string(t) : std::string();
}


std::optional<NativeMonitor> GtkNativeWindow::monitor() const {
  auto* gdk = gtk_widget_get_window(GTK_WIDGET(window_));
  // A window that is not realized is on no monitor yet, so the primary one is given.
  if (gdk == nullptr) return primary_monitor();
  auto* m = gdk_display_get_monitor_at_window(gdk_window_get_display(gdk), gdk);
  if (m == nullptr) return std::nullopt;
  return describe_monitor(m);
}

void GtkNativeWindow::request_redraw() { gtk_widget_queue_draw(GTK_WIDGET(window_)); }

// Nothing is kept in this window: the count goes to the same LauncherEntry instance that
// set_progress() uses.
void GtkNativeWindow::set_badge_count(std::optional<std::int64_t> count, std::string_view desktop_entry) {
  LauncherEntry::instance().set_count(count, desktop_entry);
}

void GtkNativeWindow::set_progress(const ProgressState& state, std::string_view desktop_entry) {
  LauncherEntry::instance().set_progress(state, desktop_entry);
}

// X11 has one urgency hint: both kinds of attention raise it, none clears it.
void GtkNativeWindow::request_user_attention(std::optional<AttentionType> type) {
  gtk_window_set_urgency_hint(window_, type ? TRUE : FALSE);
}

void GtkNativeWindow::set_title(std::string_view title) {
  // A string_view need not end in a null character, which GTK requires, hence the copy.
  const std::string t(title);
  gtk_window_set_title(window_, t.c_str());
}

void GtkNativeWindow::set_resizable(bool value) {
  gtk_window_set_resizable(window_, value ? TRUE : FALSE);
}

// Only the flag changes here. It takes effect in on_window_state at the next transition, so a
// window that is already maximized stays so.
void GtkNativeWindow::set_maximizable(bool value) { maximizable_ = value; }

void GtkNativeWindow::set_minimizable(bool value) { minimizable_ = value; }

void GtkNativeWindow::set_closable(bool value) {
  closable_ = value;
  gtk_window_set_deletable(window_, value ? TRUE : FALSE);
}

void GtkNativeWindow::set_maximized(bool value) {
  if (value) {
    gtk_window_maximize(window_);
  } else {
    gtk_window_unmaximize(window_);
  }
}

void GtkNativeWindow::set_minimized(bool value) {
  if (value) {
    gtk_window_iconify(window_);
  } else {
    gtk_window_deiconify(window_);
    // Besides raising the window, presenting it also shows one that was hidden.
    gtk_window_present(window_);
  }
}

void GtkNativeWindow::set_visible(bool value) {
  if (value) {
    gtk_widget_show(GTK_WIDGET(window_));
  } else {
    gtk_widget_hide(GTK_WIDGET(window_));
  }
}

void GtkNativeWindow::set_decorations(bool value) { gtk_window_set_decorated(window_, value ? TRUE : FALSE); }

void GtkNativeWindow::set_always_on_top(bool value) {
  always_on_top_ = value;
  gtk_window_set_keep_above(window_, value ? TRUE : FALSE);
}

void GtkNativeWindow::set_always_on_bottom(bool value) { gtk_window_set_keep_below(window_, value ? TRUE : FALSE); }

// Sticky: the window manager puts it on every workspace (_NET_WM_DESKTOP = -1).
void GtkNativeWindow::set_visible_on_all_workspaces(bool value) {
  if (value) {
    gtk_window_stick(window_);
  } else {
    gtk_window_unstick(window_);
  }
}

void GtkNativeWindow::set_inner_size(LogicalSize<double> size) {
  // GTK requires positive sizes, so each dimension is at least 1 before the bar is added: a
  // request for 0x0 under a bar of 30 resizes to 1x31.
  gtk_window_resize(window_, std::max(1, px(size.width)), std::max(1, px(size.height)) + menu_bar_height());
}

void GtkNativeWindow::set_size_limits(const SizeLimits& limits) {
  // Kept in content terms, without the menu bar, because the hints must be computed anew whenever
  // the bar's height changes.
  limits_ = limits;
  apply_size_limits();
}

// GDK takes both dimensions of a hint: an unlimited one is 0 (minimum) or the
// largest X11 size (maximum).
void GtkNativeWindow::apply_size_limits() {
  GdkGeometry g{};
  int mask = 0;
  const auto& l = limits_;
  if (l.min_width || l.min_height) {
    mask |= GDK_HINT_MIN_SIZE;
    g.min_width = l.min_width ? px(*l.min_width) : 0;
    // The bar counts even when only a width is limited: a minimum width of 400 with a bar of 30
    // gives a hint of 400x30.
    g.min_height = (l.min_height ? px(*l.min_height) : 0) + menu_bar_height();
  }
  if (l.max_width || l.max_height) {
    mask |= GDK_HINT_MAX_SIZE;
    g.max_width = l.max_width ? px(*l.max_width) : SHRT_MAX;
    g.max_height = l.max_height ? px(*l.max_height) + menu_bar_height() : SHRT_MAX;
  }
  // Called with an empty mask too, which is how limits set earlier are lifted.
  gtk_window_set_geometry_hints(window_, nullptr, &g, static_cast<GdkWindowHints>(mask));
}

void GtkNativeWindow::set_outer_position(LogicalPosition<double> position) {
  gtk_window_move(window_, px(position.x), px(position.y));
}

void GtkNativeWindow::set_fullscreen(bool value) {
  if (value) {
    gtk_window_fullscreen(window_);
  } else {
    gtk_window_unfullscreen(window_);
  }
}

void GtkNativeWindow::focus() {
  // A window that does not accept focus is left alone, not even raised. For others, presenting
  // also shows a hidden window.
  if (gtk_window_get_accept_focus(window_) != FALSE) gtk_window_present(window_);
}

void GtkNativeWindow::set_focusable(bool value) { gtk_window_set_accept_focus(window_, value ? TRUE : FALSE); }

// The counterpart of a sheet: a half-transparent modal transient over the
// whole window, which takes its input until it is removed.
void GtkNativeWindow::attach_blocking_sheet() {
  // There is at most one sheet, so a repeated call changes nothing.
  if (sheet_ != nullptr) return;
  sheet_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  auto* sheet = GTK_WINDOW(sheet_);
  gtk_window_set_transient_for(sheet, window_);
  gtk_window_set_modal(sheet, TRUE);
  gtk_window_set_decorated(sheet, FALSE);
  gtk_window_set_skip_taskbar_hint(sheet, TRUE);
  gtk_widget_set_opacity(sheet_, 0.5);
  // The outer measures are used so that the sheet also covers the title bar and borders where
  // there is a frame.
  const auto size = outer_size();
  const auto position = outer_position();
  gtk_window_set_default_size(sheet, std::max(1, px(size.width)), std::max(1, px(size.height)));
  gtk_window_move(sheet, px(position.x), px(position.y));
  // The user cannot close the sheet: only set_enabled(true) removes it.
  connect(sheet_, "delete-event", +[](GtkWidget*, GdkEvent*, gpointer) -> gboolean { return TRUE; }, nullptr);
  gtk_widget_show(sheet_);
}

void GtkNativeWindow::detach_blocking_sheet() {
  if (sheet_ == nullptr) return;
  // The member is cleared before the widget is destroyed, so that nothing running during the
  // destruction finds a dying sheet.
  gtk_widget_destroy(std::exchange(sheet_, nullptr));
}

void GtkNativeWindow::set_cursor_grab(bool value) {
  auto* gdk = gtk_widget_get_window(GTK_WIDGET(window_));
  // On a display other than X11 the call has no effect.
  if (gdk == nullptr || !GDK_IS_X11_WINDOW(gdk)) return;
  // GDK's grabs do not confine the pointer; the core X11 grab does.
  Display* dpy = GDK_WINDOW_XDISPLAY(gdk);
  if (value) {
    const ::Window xid = GDK_WINDOW_XID(gdk);
    // The window is passed both as the grabbing window and as the one to confine the pointer to.
    // With owner events True, this application's windows go on receiving pointer events as usual.
    // The server may refuse, for example while the window is not viewable, so the flag records
    // whether the grab was granted.
    cursor_grabbed_ = XGrabPointer(dpy, xid, True, PointerMotionMask, GrabModeAsync, GrabModeAsync, xid, None,
                                   CurrentTime) == GrabSuccess;
  } else if (cursor_grabbed_) {
    XUngrabPointer(dpy, CurrentTime);
    cursor_grabbed_ = false;
  }
  // Xlib buffers the ungrab request; flushing sends it at once instead of with some later request.
  XFlush(dpy);
}

void GtkNativeWindow::set_cursor_visible(bool value) {
  // Visibility and icon are stored separately, so showing the cursor again brings back the icon
  // chosen last, even one chosen while it was hidden.
  cursor_visible_ = value;
  apply_cursor();
}

void GtkNativeWindow::set_cursor_icon(CursorIcon icon) {
  cursor_icon_ = icon;
  apply_cursor();
}

void GtkNativeWindow::apply_cursor() {
  auto* gdk = gtk_widget_get_window(GTK_WIDGET(window_));
  if (gdk == nullptr) return;
  auto* display = gdk_window_get_display(gdk);
  // The icon's value indexes kCursorNames, so the table must follow the enum's order; at() throws
  // for a value past its end. A name the cursor theme lacks yields null, which makes the window
  // use its parent's cursor.
  GdkCursor* cursor = cursor_visible_
                          ? gdk_cursor_new_from_name(display, kCursorNames.at(static_cast<std::size_t>(cursor_icon_)))
                          : gdk_cursor_new_for_display(display, GDK_BLANK_CURSOR);
  gdk_window_set_cursor(gdk, cursor);
  // The GdkWindow holds its own reference to the cursor, so ours is dropped.
  if (cursor != nullptr) g_object_unref(cursor);
}

void GtkNativeWindow::set_cursor_position(LogicalPosition<double> position) {
  auto* gdk = gtk_widget_get_window(GTK_WIDGET(window_));
  if (gdk == nullptr) return;
  auto* seat = gdk_display_get_default_seat(gdk_window_get_display(gdk));
  auto* pointer = seat != nullptr ? gdk_seat_get_pointer(seat) : nullptr;
  if (pointer == nullptr) return;
  const auto origin = inner_position();
  // The position is relative to the content, and warping wants root coordinates. The sum is
  // rounded once: content at 100, 130 and a position of 10.4, 20 move the pointer to 110, 150.
  gdk_device_warp(pointer, gdk_window_get_screen(gdk), px(origin.x + position.x), px(origin.y + position.y));
}

void GtkNativeWindow::set_ignore_cursor_events(bool value) {
  auto* gdk = gtk_widget_get_window(GTK_WIDGET(window_));
  if (gdk == nullptr) return;
  if (value) {
    cairo_region_t* empty = cairo_region_create();
    // With an empty input shape no point of the window takes the pointer, so clicks go to whatever
    // lies beneath it. A null region, as below, removes the shape and the whole window takes input
    // again.
    gdk_window_input_shape_combine_region(gdk, empty, 0, 0);
    cairo_region_destroy(empty);
  } else {
    gdk_window_input_shape_combine_region(gdk, nullptr, 0, 0);
  }
}

void GtkNativeWindow::start_dragging() {
  const auto p = pointer_now(window_);
  // The drag is started as one of button 1, the primary button. No event is at hand to take a
  // timestamp from, hence the current time.
  gtk_window_begin_move_drag(window_, 1, p.x, p.y, GDK_CURRENT_TIME);
}

void GtkNativeWindow::start_resize_dragging(ResizeDirection direction) {
  const auto p = pointer_now(window_);
  gtk_window_begin_resize_drag(window_, edge_of(direction), 1, p.x, p.y, GDK_CURRENT_TIME);
}

void GtkNativeWindow::set_background_color(std::optional<config::Color> color) {
  // Painted through the window's own style: a CSS provider on this window only.
  auto* context = gtk_widget_get_style_context(GTK_WIDGET(window_));
  static GQuark key = g_quark_from_static_string("veyra-background");
  // The provider of the previous call is kept as data on the window, since it must be removed by
  // pointer before another is added; otherwise providers would pile up. Passing no color stops
  // after this removal and leaves the theme's background.
  if (auto* old = static_cast<GtkStyleProvider*>(g_object_get_qdata(G_OBJECT(window_), key))) {
    gtk_style_context_remove_provider(context, old);
    g_object_set_qdata(G_OBJECT(window_), key, nullptr);
  }
  if (!color) return;
  auto* provider = gtk_css_provider_new();
  // Alpha goes from 0..255 to 0..1: red 255 with alpha 128 becomes rgba(255,0,0,0.5020). fmt
  // writes a decimal point whatever the locale, as CSS requires.
  const std::string css = fmt::format("window {{ background-color: rgba({},{},{},{:.4f}); }}", color->red,
                                      color->green, color->blue, static_cast<double>(color->alpha) / 255.0);
  gtk_css_provider_load_from_data(provider, css.c_str(), -1, nullptr);
  gtk_style_context_add_provider(context, GTK_STYLE_PROVIDER(provider), GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  // The window takes over the reference from gtk_css_provider_new() and drops it when the data is
  // replaced or the window is finalized.
  g_object_set_qdata_full(G_OBJECT(window_), key, provider, g_object_unref);
}

void GtkNativeWindow::set_icon(std::optional<Icon> icon) {
  // GDK counts pixels and row strides in int.
  constexpr std::uint32_t kLargest = static_cast<std::uint32_t>(INT_MAX / 4);
  // The buffer must hold exactly four bytes per pixel, 4096 for a 32x32 icon, as GDK reads it by
  // the dimensions alone. The width limit keeps the row stride of width * 4 within int. An icon
  // that fails a check clears the window's own icon, just as passing none does.
  if (!icon || icon->width == 0 || icon->height == 0 || icon->width > kLargest || icon->height > kLargest ||
      icon->rgba.size() != static_cast<std::size_t>(icon->width) * icon->height * 4) {
    gtk_window_set_icon(window_, nullptr);
    return;
  }
  // The pixbuf owns the pixels: moved to the heap and freed with it.
  auto* pixels = new std::vector<std::uint8_t>(std::move(icon->rgba));
  auto* pixbuf = gdk_pixbuf_new_from_data(
      pixels->data(), GDK_COLORSPACE_RGB, TRUE, 8, static_cast<int>(icon->width), static_cast<int>(icon->height),
      static_cast<int>(icon->width * 4),
      +[](guchar*, gpointer data) { delete static_cast<std::vector<std::uint8_t>*>(data); }, pixels);
  gtk_window_set_icon(window_, pixbuf);
  // The window holds its own reference, so the pixels live until it lets go of the icon.
  g_object_unref(pixbuf);
}

void GtkNativeWindow::set_skip_taskbar(bool value) { gtk_window_set_skip_taskbar_hint(window_, value ? TRUE : FALSE); }

}  // namespace veyra::facility::gtk
