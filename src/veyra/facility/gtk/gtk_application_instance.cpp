#include "veyra/facility/gtk/gtk_application_instance.hpp"

#include "veyra/core/thread_check.hpp"
#include "veyra/facility/gtk/gtk_session_bus.hpp"

#include <fmt/format.h>

#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <stop_token>
#include <thread>

namespace veyra::facility::gtk {
namespace {

// Said once per start on standard error: the desktop's user sees it, and the
// program goes on as it always could.
void say_not_unique(std::string_view why) {
  fmt::print(stderr, "{}: {}; this start runs as an instance of its own\n", g_get_prgname(), why);
  std::fflush(stderr);
}

// Cancels `cancellable` unless stopped within `deadline`: the registration's
// D-Bus calls wait on it instead of on the bus's own 25 s.
class Deadline {
 public:
  Deadline(GCancellable* cancellable, std::chrono::milliseconds deadline)
      : thread_([this, cancellable, deadline](std::stop_token stop) {
          std::unique_lock lock(mutex_);
          if (!wake_.wait_for(lock, stop, deadline, [] { return false; }) && !stop.stop_requested()) {
            g_cancellable_cancel(cancellable);
          }
        }) {}

 private:
  std::mutex mutex_;
  std::condition_variable_any wake_;
  std::jthread thread_;  // last: stopped and joined first
};

}  // namespace

void name_program(const std::string& app_id) { g_set_prgname(app_id.c_str()); }

void name_program_class(const std::string& app_id) {
  // GDK makes the class of the program name with its first letter in capitals;
  // the desktop file's StartupWMClass is the id as it is.
  gdk_set_program_class(app_id.c_str());
}

std::expected<std::unique_ptr<ApplicationInstance>, std::string> ApplicationInstance::claim(
    const std::string& app_id, bool unique, std::chrono::milliseconds deadline) {
  VEYRA_ASSERT_MAIN_THREAD();
  if (!session_bus_address()) {
    say_not_unique("there is no session bus, so the application cannot be unique");
    return std::unique_ptr<ApplicationInstance>(new ApplicationInstance(nullptr, InstanceRole::Alone));
  }
  const auto flags = unique ? G_APPLICATION_DEFAULT_FLAGS : G_APPLICATION_NON_UNIQUE;
  auto* app = gtk_application_new(app_id.c_str(), flags);
  GCancellable* cancellable = g_cancellable_new();
  GError* error = nullptr;
  gboolean registered = FALSE;
  bool connected = false;
  {
    Deadline watch(cancellable, deadline);
    if (GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, cancellable, &error)) {
      connected = true;
      g_object_unref(bus);  // GLib keeps the shared connection; the application takes it from there
      registered = g_application_register(G_APPLICATION(app), cancellable, &error);
    }
  }
  const bool cancelled = g_cancellable_is_cancelled(cancellable);
  g_object_unref(cancellable);
  if (!registered) {
    const std::string why = error != nullptr ? error->message : "unknown error";
    g_clear_error(&error);
    g_object_unref(app);
    if (connected && cancelled) {
      return std::unexpected(fmt::format(
          "another instance of {} holds its name on the session bus but did not answer within {} s", app_id,
          std::chrono::duration_cast<std::chrono::seconds>(deadline).count()));
    }
    say_not_unique(fmt::format("the session bus cannot be used ({}), so the application cannot be unique", why));
    return std::unique_ptr<ApplicationInstance>(new ApplicationInstance(nullptr, InstanceRole::Alone));
  }
  if (g_application_get_is_remote(G_APPLICATION(app))) {
    // Sent without waiting for an answer; flushed so that it leaves before this process does.
    g_application_activate(G_APPLICATION(app));
    if (auto* connection = g_application_get_dbus_connection(G_APPLICATION(app))) {
      g_dbus_connection_flush_sync(connection, nullptr, nullptr);
    }
    return std::unique_ptr<ApplicationInstance>(new ApplicationInstance(app, InstanceRole::HandedOver));
  }
  auto role = unique ? InstanceRole::Primary : InstanceRole::Alone;
  return std::unique_ptr<ApplicationInstance>(new ApplicationInstance(app, role));
}

ApplicationInstance::ApplicationInstance(GtkApplication* app, InstanceRole role) : app_(app), role_(role) {
  if (app_ != nullptr && role_ != InstanceRole::HandedOver) {
    g_signal_connect(app_, "activate", G_CALLBACK(&ApplicationInstance::activated), this);
  }
}

ApplicationInstance::~ApplicationInstance() {
  if (app_ == nullptr) return;
  g_signal_handlers_disconnect_by_data(app_, this);
  // The application object stays for the rest of the process: it holds the
  // id until the process ends, and GLib has no call that gives it back
  // without running the application's own loop.
}

void ApplicationInstance::activated(GApplication*, gpointer self) {
  auto& instance = *static_cast<ApplicationInstance*>(self);
  if (instance.on_activate_) instance.on_activate_();
}

}  // namespace veyra::facility::gtk
