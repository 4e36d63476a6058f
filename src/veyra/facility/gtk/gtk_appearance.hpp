#pragma once
// The application-wide light or dark style on GTK. The desktop's choice comes
// from the settings portal (org.freedesktop.appearance color-scheme, followed
// live); without a portal, or where it states no preference, from GTK's own
// settings (the dark preference or a "-dark" theme as the session gives them).
// A configured theme wins over both. The outcome is GTK's dark preference,
// which WebKit turns into the pages' prefers-color-scheme and which every
// window without a theme of its own follows.

#include "veyra/config/window_styles.hpp"
#include "veyra/facility/gtk/gtk_compat.hpp"

#include <cstdint>
#include <optional>

namespace veyra::facility::gtk {

// The portal's color-scheme value: 0 no preference, 1 dark, 2 light. Any other
// value, or one of another type, is nothing (the style stays as it was).
struct PortalColorScheme {
  std::optional<config::Theme> theme;  // none for "no preference"
};
std::optional<PortalColorScheme> read_color_scheme(GVariant* value);

// main thread. One per facility, made after gtk_init.
class GtkAppearance {
 public:
  GtkAppearance();
  ~GtkAppearance();
  GtkAppearance(const GtkAppearance&) = delete;
  GtkAppearance& operator=(const GtkAppearance&) = delete;

  // The configured theme (none follows the desktop).
  void set_application_theme(std::optional<config::Theme> theme);
  config::Theme theme() const;

 private:
  void apply();
  void watch_portal(GDBusConnection* bus);
  void take_portal_value(GVariant* value);
  void update_gtk_setting(GtkSettings* settings);
  static void on_theme_name(GObject*, GParamSpec*, gpointer self);

  std::optional<config::Theme> configured_;
  std::optional<config::Theme> portal_;  // the desktop's, once the portal said so
  config::Theme gtk_setting_ = config::Theme::Light;
  bool session_prefers_dark_ = false;
  bool portal_spoke_ = false;  // a change signal came: a late first reading is stale
  GCancellable* cancellable_ = nullptr;
  GDBusConnection* bus_ = nullptr;
  guint subscription_ = 0;
  gulong theme_name_handler_ = 0;
};

}  // namespace veyra::facility::gtk
