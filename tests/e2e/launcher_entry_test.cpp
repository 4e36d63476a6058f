// The badge count and progress on the launcher: the desktop's launcher-entry
// signal on a session bus of the test's own (dbus-daemon), and silence
// without one.

#include "shell_fixture.hpp"

#include <gio/gio.h>

#include <csignal>
#include <unistd.h>
#include <cstdlib>
#include <optional>
#include <string>
#include <sys/wait.h>

namespace veyra::e2e {
namespace {

namespace re = runtime::run_event;

// A private session bus, ended with the test.
class SessionBus {
 public:
  SessionBus() {
    const char* argv[] = {"dbus-daemon", "--session", "--nofork", "--print-address=1", nullptr};
    gint out = -1;
    GError* error = nullptr;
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
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
    g_spawn_close_pid(pid_);
  }
  const std::string& address() const { return address_; }

 private:
  GPid pid_ = 0;
  std::string address_;
};

struct Update {
  std::string uri;
  std::int64_t count = -1;
  bool count_visible = false;
  double progress = -1;
  bool progress_visible = false;
};

class LauncherEntryTest : public ShellTest {
 protected:
  // Listens for the launcher-entry signal on `address`.
  void listen(const std::string& address) {
    GError* error = nullptr;
    listener_ = g_dbus_connection_new_for_address_sync(
        address.c_str(),
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, &error);
    ASSERT_NE(listener_, nullptr) << error->message;
    g_dbus_connection_signal_subscribe(
        listener_, nullptr, "com.canonical.Unity.LauncherEntry", "Update", nullptr, nullptr,
        G_DBUS_SIGNAL_FLAGS_NONE,
        +[](GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant* parameters,
            gpointer self) {
          Update u;
          const gchar* uri = nullptr;
          GVariantIter* properties = nullptr;
          g_variant_get(parameters, "(&sa{sv})", &uri, &properties);
          u.uri = uri;
          const gchar* key = nullptr;
          GVariant* value = nullptr;
          while (g_variant_iter_loop(properties, "{&sv}", &key, &value)) {
            const std::string k = key;
            if (k == "count") u.count = g_variant_get_int64(value);
            if (k == "count-visible") u.count_visible = g_variant_get_boolean(value) != FALSE;
            if (k == "progress") u.progress = g_variant_get_double(value);
            if (k == "progress-visible") u.progress_visible = g_variant_get_boolean(value) != FALSE;
          }
          g_variant_iter_free(properties);
          static_cast<LauncherEntryTest*>(self)->on_update(u);
        },
        this, nullptr);
  }
  void TearDown() override {
    if (listener_ != nullptr) g_object_unref(listener_);
    ShellTest::TearDown();
  }

  std::function<void(const Update&)> on_update;
  GDBusConnection* listener_ = nullptr;
};

config::WindowConfig small_window() {
  config::WindowConfig config;
  config.label = "launcher";
  config.width = 300;
  config.height = 200;
  return config;
}

TEST_F(LauncherEntryTest, BadgeCountAndProgressReachTheSessionBusKeyedByTheDesktopEntry) {
  SessionBus bus;
  ASSERT_FALSE(bus.address().empty());
  setenv("DBUS_SESSION_BUS_ADDRESS", bus.address().c_str(), 1);
  listen(bus.address());
  std::vector<Update> updates;
  std::optional<runtime::NativeWindowDispatcher> dispatcher;
  on_update = [&](const Update& u) {
    updates.push_back(u);
    // Once connected, each change is its own update.
    if (updates.size() == 1) {
      ASSERT_TRUE(dispatcher->set_badge_count(std::nullopt, "tovenmark-dev.desktop"));
    }
    if (updates.size() == 2) exit(0);
  };
  const int status = run([&](runtime::RunEvent& event) {
    if (!std::holds_alternative<re::Ready>(event)) return;
    const auto window = create_window(small_window());
    dispatcher = window.dispatcher;
    ASSERT_TRUE(window.dispatcher.set_badge_count(7, "tovenmark-dev.desktop"));
    ASSERT_TRUE(window.dispatcher.set_progress_bar({runtime::ProgressStatus::Normal, 250}, "tovenmark-dev.desktop"));
  });
  EXPECT_EQ(status, 0);
  ASSERT_EQ(updates.size(), 2u);
  // Both changes made while the bus connection was being made arrive as one update.
  EXPECT_EQ(updates[0].uri, "application://tovenmark-dev.desktop");
  EXPECT_EQ(updates[0].count, 7);
  EXPECT_TRUE(updates[0].count_visible);
  EXPECT_TRUE(updates[0].progress_visible);
  EXPECT_EQ(updates[0].progress, 1.0) << "progress beyond 100 percent is held to full";
  EXPECT_FALSE(updates[1].count_visible) << "a removed count is hidden";
  EXPECT_TRUE(updates[1].progress_visible) << "each update carries the whole state";
}

TEST_F(LauncherEntryTest, WithoutASessionBusTheCountIsDroppedQuietly) {
  unsetenv("DBUS_SESSION_BUS_ADDRESS");
  setenv("XDG_RUNTIME_DIR", home.c_str(), 1);  // no bus socket there
  const int status = run([&](runtime::RunEvent& event) {
    if (!std::holds_alternative<re::Ready>(event)) return;
    const auto window = create_window(small_window());
    ASSERT_TRUE(window.dispatcher.set_badge_count(3, "tovenmark-dev.desktop"));
    ASSERT_TRUE(window.dispatcher.set_badge_count(std::nullopt, "tovenmark-dev.desktop"));
    // The window still answers: nothing waited for a bus.
    EXPECT_TRUE(window.dispatcher.title().has_value());
    exit(0);
  });
  EXPECT_EQ(status, 0);
}

}  // namespace
}  // namespace veyra::e2e
