/*
 * Serves one stored value over D-Bus to code that reads the desktop's colour scheme. The
 * constructor connects, exports the object and then asks for the bus name, so a client that sees
 * the name owned finds an object that answers. Calls reach on_call through the registration, which
 * carries a pointer to the portal, and are answered from value_. set and send replace value_ and
 * broadcast it, so a later read agrees with the last signal. A failed step in the constructor adds
 * a test failure and returns early, and the destructor copes with what is then still null or zero.
 */
#pragma once
// A stand-in for the desktop's settings portal on a private session bus: it
// owns org.freedesktop.portal.Desktop, answers Read and ReadOne for
// org.freedesktop.appearance color-scheme, and sends SettingChanged when the
// test changes the value. It lives on the main context of the thread that
// made it.

#include <gio/gio.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

namespace veyra::e2e {

class FakeSettingsPortal {
 public:
  FakeSettingsPortal(const std::string& address, std::uint32_t color_scheme) : value_(g_variant_new_uint32(color_scheme)) {
    // A new GVariant is floating, and the first container it went into would take it over. Sinking
    // it gives the portal a reference of its own, so value_ can be packed into many replies and
    // signals.
    g_variant_ref_sink(value_);
    GError* error = nullptr;
    // This is a private connection, not the shared one of g_bus_get_sync. The message bus flag
    // makes GIO send Hello, which gives the connection its unique name; the bus accepts no
    // RequestName before that.
    connection_ = g_dbus_connection_new_for_address_sync(
        address.c_str(),
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, &error);
    if (connection_ == nullptr) {
      ADD_FAILURE() << "session bus: " << error->message;
      g_error_free(error);
      return;
    }
    static const char* kXml =
        "<node><interface name='org.freedesktop.portal.Settings'>"
        "<method name='Read'><arg type='s' direction='in'/><arg type='s' direction='in'/>"
        "<arg type='v' direction='out'/></method>"
        "<method name='ReadOne'><arg type='s' direction='in'/><arg type='s' direction='in'/>"
        "<arg type='v' direction='out'/></method>"
        "<signal name='SettingChanged'><arg type='s'/><arg type='s'/><arg type='v'/></signal>"
        "</interface></node>";
    info_ = g_dbus_node_info_new_for_xml(kXml, nullptr);
    static const GDBusInterfaceVTable kVtable = {&on_call, nullptr, nullptr, {}};
    // The registration keeps `this` as its user data, so the portal must stay at one address until
    // it is unregistered; that is why copying is deleted.
    registration_ = g_dbus_connection_register_object(connection_, kPath, info_->interfaces[0], &kVtable, this,
                                                      nullptr, &error);
    if (registration_ == 0) {
      ADD_FAILURE() << "register: " << error->message;
      g_error_free(error);
      return;
    }
    GVariant* reply = g_dbus_connection_call_sync(
        connection_, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
        g_variant_new("(su)", "org.freedesktop.portal.Desktop", 4U /* do not queue */), G_VARIANT_TYPE("(u)"),
        G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, &error);
    if (reply == nullptr) {
      ADD_FAILURE() << "RequestName: " << error->message;
      g_error_free(error);
      return;
    }
    g_variant_unref(reply);
  }
  ~FakeSettingsPortal() {
    if (connection_ != nullptr) {
      // Unregistering comes first, so that no further call is dispatched to a portal being
      // destroyed; the flush then writes out replies and signals still queued.
      if (registration_ != 0) g_dbus_connection_unregister_object(connection_, registration_);
      g_dbus_connection_flush_sync(connection_, nullptr, nullptr);
      g_object_unref(connection_);
    }
    if (info_ != nullptr) g_dbus_node_info_unref(info_);
    g_variant_unref(value_);
  }
  FakeSettingsPortal(const FakeSettingsPortal&) = delete;
  FakeSettingsPortal& operator=(const FakeSettingsPortal&) = delete;

  // False when the connection or the registration failed.
  bool ready() const { return registration_ != 0; }

  // Changes the colour scheme and tells the bus.
  void set(std::uint32_t color_scheme) { send(g_variant_new_uint32(color_scheme)); }
  // Sends any value as the colour scheme (a wrong type, say), and keeps it.
  void send(GVariant* value) {
    // Takes over a floating value. The new value is stored before the connection is looked at, so
    // it is kept even when there is no bus to tell.
    g_variant_unref(value_);
    value_ = g_variant_ref_sink(value);
    if (connection_ == nullptr) return;
    // A null destination broadcasts the signal. value_ is no longer floating, so the tuple takes a
    // reference of its own and value_ stays valid.
    g_dbus_connection_emit_signal(connection_, nullptr, kPath, "org.freedesktop.portal.Settings", "SettingChanged",
                                  g_variant_new("(ssv)", "org.freedesktop.appearance", "color-scheme", value_),
                                  nullptr);
    g_dbus_connection_flush_sync(connection_, nullptr, nullptr);
  }

 private:
  static constexpr const char* kPath = "/org/freedesktop/portal/desktop";

  static void on_call(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method,
                      GVariant* parameters, GDBusMethodInvocation* invocation, gpointer self) {
    auto& portal = *static_cast<FakeSettingsPortal*>(self);
    const gchar* name_space = nullptr;
    const gchar* key = nullptr;
    // The & in the format borrows both strings from `parameters`, so they are not freed here.
    g_variant_get(parameters, "(&s&s)", &name_space, &key);
    if (std::strcmp(name_space, "org.freedesktop.appearance") != 0 || std::strcmp(key, "color-scheme") != 0) {
      g_dbus_method_invocation_return_dbus_error(invocation, "org.freedesktop.portal.Error.NotFound",
                                                 "Requested setting not found");
      return;
    }
    // Read wraps the value in one more variant than ReadOne.
    GVariant* value = std::strcmp(method, "Read") == 0 ? g_variant_new_variant(portal.value_) : portal.value_;
    // The "(v)" tuple adds one variant itself. With a stored 1, ReadOne answers (<uint32 1>,) and
    // Read answers (<<uint32 1>>,).
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(v)", value));
  }

  GDBusConnection* connection_ = nullptr;
  GDBusNodeInfo* info_ = nullptr;
  // Zero means not registered; GIO gives no valid registration that id.
  guint registration_ = 0;
  GVariant* value_;
};

}  // namespace veyra::e2e
