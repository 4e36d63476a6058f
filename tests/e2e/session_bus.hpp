/*
 * Gives a test a D-Bus session of its own and decodes the launcher-entry signals sent on it. The
 * SessionBus constructor blocks until the daemon has printed its address, which the listener then
 * uses to open a separate connection and subscribe. Each signal is unpacked into a LauncherUpdate
 * and passed to the callback while the main context runs. Failures to start or connect are
 * recorded as test failures and leave an empty address or a null connection. The bus must outlive
 * the period in which updates are expected, since its destructor ends the daemon.
 */
#pragma once
// A private session bus (dbus-daemon) that the test starts and ends itself,
// and a listener for the desktop's launcher-entry signal on it.

#include <gio/gio.h>
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>
#include <csignal>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>

namespace veyra::e2e {

class SessionBus {
 public:
  SessionBus() {
    // --nofork keeps the daemon as the direct child, so the pid from the spawn is the one to
    // signal and wait for; the address goes to descriptor 1, which is the pipe read below.
    const char* argv[] = {"dbus-daemon", "--session", "--nofork", "--print-address=1", nullptr};
    gint out = -1;
    GError* error = nullptr;
    // Without G_SPAWN_DO_NOT_REAP_CHILD GLib would reap the child itself, and the waitpid in the
    // destructor would have nothing to wait for.
    if (!g_spawn_async_with_pipes(nullptr, const_cast<gchar**>(argv), nullptr,
                                  static_cast<GSpawnFlags>(G_SPAWN_SEARCH_PATH | G_SPAWN_DO_NOT_REAP_CHILD), nullptr,
                                  nullptr, &pid_, nullptr, &out, nullptr, &error)) {
      ADD_FAILURE() << "dbus-daemon: " << error->message;
      g_error_free(error);
      return;
    }
    // The daemon prints its address on one line once it listens.
    char c = 0;
    while (read(out, &c, 1) == 1 && c != '\n') address_ += c;
    close(out);
  }
  ~SessionBus() {
    // After a failed spawn pid_ is still 0, and kill(0, ...) would signal the test's whole process
    // group.
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
    g_spawn_close_pid(pid_);
  }
  // A copy would end and wait for the same process a second time.
  SessionBus(const SessionBus&) = delete;
  SessionBus& operator=(const SessionBus&) = delete;

  const std::string& address() const { return address_; }

 private:
  GPid pid_ = 0;
  std::string address_;
};

// One com.canonical.Unity.LauncherEntry "Update" signal.
struct LauncherUpdate {
  std::string uri;
  // -1 and false remain when a signal leaves a property out, so a missing count can be told from a
  // count of 0.
  std::int64_t count = -1;
  bool count_visible = false;
  double progress = -1;
  bool progress_visible = false;
};

// Listens for launcher-entry updates on the bus at `address`; `on_update`
// runs from the main context of the thread that made the listener.
class LauncherEntryListener {
 public:
  LauncherEntryListener(const std::string& address, std::function<void(const LauncherUpdate&)> on_update)
      : on_update_(std::move(on_update)) {
    GError* error = nullptr;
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
    // Null sender, path and first argument match updates from any application on the bus.
    g_dbus_connection_signal_subscribe(
        connection_, nullptr, "com.canonical.Unity.LauncherEntry", "Update", nullptr, nullptr, G_DBUS_SIGNAL_FLAGS_NONE,
        +[](GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant* parameters,
            gpointer self) {
          LauncherUpdate u;
          const gchar* uri = nullptr;
          GVariantIter* properties = nullptr;
          // "&s" borrows the string from `parameters`, hence the copy into u.uri; the iterator is
          // owned here and freed after the loop.
          g_variant_get(parameters, "(&sa{sv})", &uri, &properties);
          u.uri = uri;
          const gchar* key = nullptr;
          GVariant* value = nullptr;
          // g_variant_iter_loop releases the previous value on each turn, so the loop must run to
          // its end; leaving it early would leak the current value.
          while (g_variant_iter_loop(properties, "{&sv}", &key, &value)) {
            const std::string k = key;
            if (k == "count") u.count = g_variant_get_int64(value);
            if (k == "count-visible") u.count_visible = g_variant_get_boolean(value) != FALSE;
            if (k == "progress") u.progress = g_variant_get_double(value);
            if (k == "progress-visible") u.progress_visible = g_variant_get_boolean(value) != FALSE;
          }
          g_variant_iter_free(properties);
          static_cast<LauncherEntryListener*>(self)->on_update_(u);
        },
        this, nullptr);
  }
  ~LauncherEntryListener() {
    if (connection_ != nullptr) g_object_unref(connection_);
  }
  // The subscription holds `this` as a raw pointer, so the object has to stay at its address.
  LauncherEntryListener(const LauncherEntryListener&) = delete;
  LauncherEntryListener& operator=(const LauncherEntryListener&) = delete;

  bool connected() const { return connection_ != nullptr; }

 private:
  std::function<void(const LauncherUpdate&)> on_update_;
  GDBusConnection* connection_ = nullptr;
};

}  // namespace veyra::e2e
