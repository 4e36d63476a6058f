// A window's menus: the menu bar above the content, pop-ups over it, the
// predefined items' actions, and the order in which keys reach the page and
// the menu.

#include "veyra/core/saturate.hpp"
#include "veyra/core/thread_check.hpp"
#include "veyra/facility/gtk/gtk_page_actions.hpp"
#include "veyra/facility/gtk/gtk_print_dialog.hpp"
#include "veyra/facility/gtk/gtk_window.hpp"

#include <algorithm>
#include <utility>

namespace veyra::facility::gtk {
namespace {

// GDK takes whole logical pixels.
int px(double v) { return saturating_round<int>(v); }

WebKitWebView* find_web_view(GtkWidget* widget) {
  if (WEBKIT_IS_WEB_VIEW(widget)) return WEBKIT_WEB_VIEW(widget);
  if (!GTK_IS_CONTAINER(widget)) return nullptr;
  WebKitWebView* found = nullptr;
  GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
  for (GList* c = children; c != nullptr && found == nullptr; c = c->next) {
    found = find_web_view(GTK_WIDGET(c->data));
  }
  g_list_free(children);
  return found;
}

}  // namespace

int GtkNativeWindow::menu_bar_height() const {
  if (bar_ == nullptr || gtk_widget_get_visible(bar_) == FALSE) return 0;
  int natural = 0;
  gtk_widget_get_preferred_height(bar_, nullptr, &natural);
  return std::max(0, natural);
}

// Replaces the bar (none removes it) and keeps the content's size: the window
// grows or shrinks by the difference.
void GtkNativeWindow::show_bar(const MenuDescription* menu) {
  const int before = menu_bar_height();
  const auto content = content_size();
  if (bar_ != nullptr) gtk_widget_destroy(std::exchange(bar_, nullptr));
  if (accelerators_ != nullptr) {
    gtk_window_remove_accel_group(window_, accelerators_);
    g_object_unref(std::exchange(accelerators_, nullptr));
  }
  if (menu != nullptr) {
    accelerators_ = gtk_accel_group_new();
    gtk_window_add_accel_group(window_, accelerators_);
    bar_ = build_menu_bar(*menu, *this, accelerators_);
    gtk_box_pack_start(layout_, bar_, FALSE, FALSE, 0);
    style_menu(bar_);
    gtk_widget_show_all(bar_);
  }
  const int after = menu_bar_height();
  if (after == before) return;
  apply_size_limits();
  if (gtk_widget_get_realized(GTK_WIDGET(window_)) != FALSE) {
    gtk_window_resize(window_, std::max(1, px(content.width)), std::max(1, px(content.height)) + after);
  }
}

void GtkNativeWindow::set_menu(std::optional<MenuDescription> menu) {
  VEYRA_ASSERT_MAIN_THREAD();
  own_menu_ = std::move(menu);
  if (own_menu_) {
    show_bar(&*own_menu_);
  } else {
    const auto& shared = menus_.application_menu();
    show_bar(shared ? &*shared : nullptr);
  }
}

void GtkNativeWindow::show_application_menu_if_shared() {
  if (own_menu_) return;
  const auto& shared = menus_.application_menu();
  show_bar(shared ? &*shared : nullptr);
}

// GTK needs a rectangle on a GDK window: the toplevel's, moved below the bar.
// Without a position the pointer's place is used (GTK's own pointer
// placement needs a triggering event, which a call from a page does not have).
void GtkNativeWindow::popup_menu(const MenuDescription& menu, std::optional<LogicalPosition<double>> position) {
  VEYRA_ASSERT_MAIN_THREAD();
  auto* gdk = gtk_widget_get_window(GTK_WIDGET(window_));
  if (gdk == nullptr) return;
  drop_popup();
  popup_ = build_popup_menu(menu, *this);
  g_object_ref_sink(popup_);  // held until the next pop-up or the window's end
  gtk_menu_attach_to_widget(GTK_MENU(popup_), GTK_WIDGET(window_), nullptr);
  GdkRectangle rect{0, 0, 1, 1};
  if (position) {
    rect.x = px(position->x);
    rect.y = px(position->y) + menu_bar_height();
  } else {
    auto* seat = gdk_display_get_default_seat(gdk_window_get_display(gdk));
    if (auto* pointer = seat != nullptr ? gdk_seat_get_pointer(seat) : nullptr) {
      gdk_window_get_device_position(gdk, pointer, &rect.x, &rect.y, nullptr);
    }
  }
  style_menu(popup_);
  gtk_widget_show_all(popup_);
  gtk_menu_popup_at_rect(GTK_MENU(popup_), gdk, &rect, GDK_GRAVITY_NORTH_WEST, GDK_GRAVITY_NORTH_WEST, nullptr);
}

void GtkNativeWindow::drop_popup() {
  if (popup_ == nullptr) return;
  auto* popup = std::exchange(popup_, nullptr);
  gtk_widget_destroy(popup);
  g_object_unref(popup);
}

// The web view with the keyboard focus, else the first one of the content.
WebKitWebView* GtkNativeWindow::focused_view() const {
  GtkWidget* focus = gtk_window_get_focus(window_);
  return focus != nullptr && WEBKIT_IS_WEB_VIEW(focus) ? WEBKIT_WEB_VIEW(focus) : find_web_view(GTK_WIDGET(content_));
}

void GtkNativeWindow::run_editing_command(const char* command) {
  if (WebKitWebView* view = focused_view()) webkit_web_view_execute_editing_command(view, command);
}

void GtkNativeWindow::act_on_page(MenuAction action) {
  WebKitWebView* view = focused_view();
  if (view == nullptr) return;
  switch (action) {
    case MenuAction::Print: open_print_dialog(view); return;
    case MenuAction::Reload: webkit_web_view_reload(view); return;
    case MenuAction::ZoomIn: zoom_view(view, +1); return;
    case MenuAction::ZoomOut: zoom_view(view, -1); return;
    case MenuAction::ActualSize: zoom_view(view, 0); return;
    default: return;
  }
}

void GtkNativeWindow::perform_menu_action(MenuNodeKind kind, MenuObjectKey key, MenuAction action,
                                          const std::optional<AboutPanel>& about) {
  if (kind != MenuNodeKind::Predefined) {
    menus_.report(MenuActivated{key});
    return;
  }
  switch (action) {
    case MenuAction::Copy: run_editing_command(WEBKIT_EDITING_COMMAND_COPY); return;
    case MenuAction::Cut: run_editing_command(WEBKIT_EDITING_COMMAND_CUT); return;
    case MenuAction::Paste: run_editing_command(WEBKIT_EDITING_COMMAND_PASTE); return;
    case MenuAction::SelectAll: run_editing_command(WEBKIT_EDITING_COMMAND_SELECT_ALL); return;
    case MenuAction::Undo: run_editing_command(WEBKIT_EDITING_COMMAND_UNDO); return;
    case MenuAction::Redo: run_editing_command(WEBKIT_EDITING_COMMAND_REDO); return;
    case MenuAction::Minimize:
      if (minimizable_) set_minimized(true);
      return;
    case MenuAction::Maximize:
      if (maximizable_) set_maximized(!is_maximized());
      return;
    case MenuAction::Fullscreen: set_fullscreen(!is_fullscreen()); return;
    // The runtime's close handshake, as for the window manager's close.
    case MenuAction::CloseWindow: report(native_window_event::CloseRequested{}); return;
    case MenuAction::Quit: menus_.report(QuitRequested{}); return;
    case MenuAction::About: show_about_panel(window_, about.value_or(AboutPanel{})); return;
    case MenuAction::Print:
    case MenuAction::Reload:
    case MenuAction::ZoomIn:
    case MenuAction::ZoomOut:
    case MenuAction::ActualSize: act_on_page(action); return;
    default: return;  // nothing to do on Linux
  }
}

// The focused web view sees every key first. When its page does not handle
// one, WebKit hands a copy back to the window, and only then may accelerators
// and mnemonics take it. The handler answers TRUE in every case: letting GTK
// go on would give the copy to the web view again, which would hand it back
// again, without end.
gboolean GtkNativeWindow::on_key_press(GtkWidget* widget, GdkEventKey* event, gpointer) {
  auto* window = GTK_WINDOW(widget);
  if (gtk_window_propagate_key_event(window, event) != FALSE) return TRUE;
  if (gtk_window_activate_key(window, event) != FALSE) return TRUE;
  gtk_bindings_activate_event(G_OBJECT(window), event);
  return TRUE;
}

}  // namespace veyra::facility::gtk
