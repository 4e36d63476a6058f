// A window's theme. The application-wide one is GTK's dark preference (kept by
// the facility's appearance), which WebKit turns into the pages'
// prefers-color-scheme. GTK 3 has no dark preference per window: a window
// with a theme of its own draws it where one window can differ (the frame's
// variant, which the window manager reads, and the style of its menu bar and
// menus); its pages follow the application-wide preference.

#include "veyra/core/thread_check.hpp"
#include "veyra/facility/gtk/gtk_window.hpp"

// Last: X11's headers define macros such as None.
#include <gdk/gdkx.h>

namespace veyra::facility::gtk {
namespace {

// Adds `add` to (and takes `remove` from) every widget of a menu tree,
// submenus and their pop-up windows included: a provider on a style context
// styles that widget alone.
void restyle(GtkWidget* widget, GtkStyleProvider* remove, GtkStyleProvider* add) {
  auto* context = gtk_widget_get_style_context(widget);
  if (remove != nullptr) gtk_style_context_remove_provider(context, remove);
  if (add != nullptr) gtk_style_context_add_provider(context, add, GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  if (GTK_IS_MENU_ITEM(widget)) {
    if (auto* submenu = gtk_menu_item_get_submenu(GTK_MENU_ITEM(widget))) {
      restyle(submenu, remove, add);
      auto* popup = gtk_widget_get_toplevel(submenu);
      if (popup != submenu) {
        auto* popup_context = gtk_widget_get_style_context(popup);
        if (remove != nullptr) gtk_style_context_remove_provider(popup_context, remove);
        if (add != nullptr) gtk_style_context_add_provider(popup_context, add, GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
      }
    }
  }
  if (GTK_IS_CONTAINER(widget)) {
    struct Change {
      GtkStyleProvider* remove;
      GtkStyleProvider* add;
    } change{remove, add};
    gtk_container_forall(
        GTK_CONTAINER(widget),
        +[](GtkWidget* child, gpointer data) {
          const auto& c = *static_cast<Change*>(data);
          restyle(child, c.remove, c.add);
        },
        &change);
  }
}

// The current GTK theme in the given variant; GTK keeps it.
GtkStyleProvider* theme_provider(config::Theme theme) {
  gchar* name = nullptr;
  if (auto* settings = gtk_settings_get_default()) g_object_get(settings, "gtk-theme-name", &name, nullptr);
  auto* provider = gtk_css_provider_get_named(name != nullptr ? name : "Adwaita",
                                              theme == config::Theme::Dark ? "dark" : nullptr);
  g_free(name);
  return provider != nullptr ? GTK_STYLE_PROVIDER(provider) : nullptr;
}

}  // namespace

config::Theme GtkNativeWindow::system_theme() {
  auto* settings = gtk_settings_get_default();
  if (settings == nullptr) return config::Theme::Light;
  gboolean prefer_dark = FALSE;
  g_object_get(settings, "gtk-application-prefer-dark-theme", &prefer_dark, nullptr);
  return prefer_dark != FALSE ? config::Theme::Dark : config::Theme::Light;
}

config::Theme GtkNativeWindow::theme() const { return theme_.value_or(system_theme()); }

void GtkNativeWindow::set_theme(std::optional<config::Theme> theme) {
  VEYRA_ASSERT_MAIN_THREAD();
  theme_ = theme;
  apply_own_style();
  report_theme_change();
}

void GtkNativeWindow::on_system_theme(GObject*, GParamSpec*, gpointer self) {
  auto& w = *static_cast<GtkNativeWindow*>(self);
  // GTK set the frame's variant from the new preference: put back our own,
  // and the menus' style in a possibly new GTK theme.
  w.apply_own_style();
  w.report_theme_change();
}

void GtkNativeWindow::report_theme_change() {
  const config::Theme now = theme();
  if (now == last_theme_) return;
  last_theme_ = now;
  report(native_window_event::ThemeChanged{now});
}

void GtkNativeWindow::apply_own_style() {
  auto* gdk = gtk_widget_get_window(GTK_WIDGET(window_));
  if (gdk != nullptr && GDK_IS_X11_WINDOW(gdk)) {
    const config::Theme shown = theme();
    static char dark[] = "dark";  // GDK takes a non-const pointer and copies it
    gdk_x11_window_set_theme_variant(gdk, shown == config::Theme::Dark ? dark : nullptr);
  }
  GtkStyleProvider* next = theme_ ? theme_provider(*theme_) : nullptr;
  if (bar_ != nullptr) restyle(bar_, own_style_, next);
  if (popup_ != nullptr) restyle(popup_, own_style_, next);
  own_style_ = next;
}

// A menu built after the style was chosen (a new bar, a pop-up).
void GtkNativeWindow::style_menu(GtkWidget* menu) {
  if (own_style_ != nullptr) restyle(menu, nullptr, own_style_);
}

}  // namespace veyra::facility::gtk
