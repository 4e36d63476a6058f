/*
 * Chooses between the light and dark style and writes the choice to GTK's dark preference. theme()
 * ranks three sources: the application's configured theme, the settings portal's colour scheme,
 * then GTK's own setting. A change in any of them updates its field and calls apply(). The portal
 * is reached asynchronously: the constructor opens a bus connection, and watch_portal() then
 * subscribes to changes and asks for the current value. The callbacks carry a bare pointer to the
 * object, so the destructor cancels and disconnects them, on the main thread like the rest.
 */
#include "veyra/facility/gtk/gtk_appearance.hpp"

#include "veyra/core/log.hpp"
#include "veyra/core/thread_check.hpp"
#include "veyra/facility/gtk/gtk_session_bus.hpp"

#include <cstring>

namespace veyra::facility::gtk {
namespace {

constexpr std::string_view kTarget = "veyra::facility::gtk::appearance";
constexpr const char* kPortal = "org.freedesktop.portal.Desktop";
constexpr const char* kPath = "/org/freedesktop/portal/desktop";
constexpr const char* kInterface = "org.freedesktop.portal.Settings";
constexpr const char* kNamespace = "org.freedesktop.appearance";
constexpr const char* kKey = "color-scheme";
// A portal that does not answer by then leaves the style as it is.
constexpr int kReplyTimeoutMs = 3000;

// Tells the destructor's own cancellation apart from a real failure, so that an ordinary shutdown
// logs nothing.
bool cancelled(const GError* error) { return error != nullptr && g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED); }

bool dark_theme_name(GtkSettings* settings) {
  gchar* name = nullptr;
  g_object_get(settings, "gtk-theme-name", &name, nullptr);
  // Matches these two spellings anywhere in the name, so `Adwaita-dark` counts as dark and `DARK`
  // does not. A missing name counts as light.
  const bool dark = name != nullptr && (std::strstr(name, "dark") != nullptr || std::strstr(name, "Dark") != nullptr);
  g_free(name);
  return dark;
}

}  // namespace

// The two levels of optional differ: an empty result means the value was unusable, while a result
// with an empty theme means the portal has no preference.
std::optional<PortalColorScheme> read_color_scheme(GVariant* value) {
  if (value == nullptr) return std::nullopt;
  // Read answers a variant inside a variant; ReadOne and the signal one.
  GVariant* inner = g_variant_ref(value);
  // Unwraps at most three layers, holding one reference at a time. A uint32 1 inside two variants
  // takes two rounds and comes out as Dark.
  for (int depth = 0; depth < 3 && g_variant_is_of_type(inner, G_VARIANT_TYPE_VARIANT); ++depth) {
    GVariant* next = g_variant_get_variant(inner);
    g_variant_unref(inner);
    inner = next;
  }
  std::optional<PortalColorScheme> scheme;
  if (g_variant_is_of_type(inner, G_VARIANT_TYPE_UINT32)) {
    switch (g_variant_get_uint32(inner)) {
      case 0: scheme = PortalColorScheme{std::nullopt}; break;
      case 1: scheme = PortalColorScheme{config::Theme::Dark}; break;
      case 2: scheme = PortalColorScheme{config::Theme::Light}; break;
      default: break;
    }
  }
  g_variant_unref(inner);
  return scheme;
}

GtkAppearance::GtkAppearance() : cancellable_(g_cancellable_new()) {
  VEYRA_ASSERT_MAIN_THREAD();
  if (auto* settings = gtk_settings_get_default()) {
    // The session's dark preference, read before we write ours.
    gboolean prefer_dark = FALSE;
    g_object_get(settings, "gtk-application-prefer-dark-theme", &prefer_dark, nullptr);
    // Kept because apply() overwrites the property: read again later, it would give back our own
    // choice instead of the session's.
    session_prefers_dark_ = prefer_dark != FALSE;
    update_gtk_setting(settings);
    theme_name_handler_ = connect(settings, "notify::gtk-theme-name", &on_theme_name, this);
  }
  // Settles the style from GTK's setting at once, without waiting for the portal, whose answer may
  // come late or not at all.
  apply();
  // No session bus, no portal: GTK's setting stays the desktop's choice.
  const auto address = session_bus_address();
  if (!address) return;
  g_dbus_connection_new_for_address(
      address->c_str(),
      static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                        G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
      nullptr, cancellable_,
      +[](GObject*, GAsyncResult* result, gpointer self) {
        GError* error = nullptr;
        GDBusConnection* bus = g_dbus_connection_new_for_address_finish(result, &error);
        if (bus == nullptr) {
          // This branch must not touch `self`: after a cancellation the object may already be
          // destroyed.
          if (!cancelled(error)) log::debug(kTarget, "no session bus: {}", error->message);
          g_error_free(error);
          return;
        }
        // Losing the bus must not end the process.
        g_dbus_connection_set_exit_on_close(bus, FALSE);
        // Hands over the reference that the finish call returned; the destructor releases it
        // through `bus_`.
        static_cast<GtkAppearance*>(self)->watch_portal(bus);
      },
      this);
}

GtkAppearance::~GtkAppearance() {
  VEYRA_ASSERT_MAIN_THREAD();
  g_cancellable_cancel(cancellable_);
  g_object_unref(cancellable_);
  if (bus_ != nullptr) {
    if (subscription_ != 0) g_dbus_connection_signal_unsubscribe(bus_, subscription_);
    g_object_unref(bus_);
  }
  // The settings object outlives this one, so a handler left connected would be called with a
  // dangling pointer.
  if (auto* settings = gtk_settings_get_default(); settings != nullptr && theme_name_handler_ != 0) {
    g_signal_handler_disconnect(settings, theme_name_handler_);
  }
}

void GtkAppearance::set_application_theme(std::optional<config::Theme> theme) {
  VEYRA_ASSERT_MAIN_THREAD();
  configured_ = theme;
  apply();
}

config::Theme GtkAppearance::theme() const {
  // With Light configured and Dark from the portal the answer is Light; once the configured theme
  // is cleared it becomes Dark. A portal without a preference falls through to GTK's setting.
  if (configured_) return *configured_;
  if (portal_) return *portal_;
  return gtk_setting_;
}

// GTK notifies the dark preference on every write: write only a change, so
// that each window hears of a real one.
void GtkAppearance::apply() {
  auto* settings = gtk_settings_get_default();
  if (settings == nullptr) return;
  gboolean current = FALSE;
  g_object_get(settings, "gtk-application-prefer-dark-theme", &current, nullptr);
  const gboolean dark = theme() == config::Theme::Dark ? TRUE : FALSE;
  if (current != dark) g_object_set(settings, "gtk-application-prefer-dark-theme", dark, nullptr);
}

void GtkAppearance::watch_portal(GDBusConnection* bus) {
  bus_ = bus;
  // Subscribes before asking for the current value, so a change made between the two steps is not
  // missed.
  subscription_ = g_dbus_connection_signal_subscribe(
      bus_, kPortal, kInterface, "SettingChanged", kPath, kNamespace, G_DBUS_SIGNAL_FLAGS_NONE,
      +[](GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant* parameters,
          gpointer self) {
        // g_variant_get() needs a value of exactly the type its format names, so any other signal
        // shape is dropped first.
        if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(ssv)"))) return;
        const gchar* name_space = nullptr;
        const gchar* key = nullptr;
        GVariant* value = nullptr;
        // The two strings are borrowed from `parameters` and must not be freed; `value` is a new
        // reference, released below.
        g_variant_get(parameters, "(&s&sv)", &name_space, &key, &value);
        auto& appearance = *static_cast<GtkAppearance*>(self);
        if (std::strcmp(name_space, kNamespace) == 0 && std::strcmp(key, kKey) == 0) {
          // From now on a pending ReadOne reply is ignored. If the signal says dark and an older
          // reply saying light arrives afterwards, the style stays dark.
          appearance.portal_spoke_ = true;
          appearance.take_portal_value(value);
        }
        g_variant_unref(value);
      },
      this, nullptr);
  g_dbus_connection_call(
      bus_, kPortal, kPath, kInterface, "ReadOne", g_variant_new("(ss)", kNamespace, kKey), G_VARIANT_TYPE("(v)"),
      G_DBUS_CALL_FLAGS_NONE, kReplyTimeoutMs, cancellable_,
      +[](GObject* source, GAsyncResult* result, gpointer self) {
        GError* error = nullptr;
        GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
        if (reply == nullptr) {
          if (!cancelled(error)) log::debug(kTarget, "no colour scheme from the settings portal: {}", error->message);
          g_error_free(error);
          return;
        }
        auto& appearance = *static_cast<GtkAppearance*>(self);
        if (!appearance.portal_spoke_) {
          GVariant* value = g_variant_get_child_value(reply, 0);
          appearance.take_portal_value(value);
          g_variant_unref(value);
        }
        g_variant_unref(reply);
      },
      this);
}

void GtkAppearance::take_portal_value(GVariant* value) {
  const auto scheme = read_color_scheme(value);
  // Also taken for a value that is not a uint32 at all. The previous portal choice remains in
  // force.
  if (!scheme) {
    log::warn(kTarget, "the settings portal sent a colour scheme outside 0 to 2; the style stays");
    return;
  }
  // A portal value of 0 empties the field, which lets theme() fall back to GTK's setting.
  portal_ = scheme->theme;
  apply();
}

void GtkAppearance::update_gtk_setting(GtkSettings* settings) {
  // Either sign is enough for dark, so when the session prefers dark a change of theme name cannot
  // turn this to light.
  gtk_setting_ = session_prefers_dark_ || dark_theme_name(settings) ? config::Theme::Dark : config::Theme::Light;
}

// Shows an effect only while neither the application nor the portal has chosen; otherwise theme()
// gives the same answer and apply() writes nothing.
void GtkAppearance::on_theme_name(GObject* settings, GParamSpec*, gpointer self) {
  auto& appearance = *static_cast<GtkAppearance*>(self);
  appearance.update_gtk_setting(GTK_SETTINGS(settings));
  appearance.apply();
}

}  // namespace veyra::facility::gtk
