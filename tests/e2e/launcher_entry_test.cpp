// The badge count and progress on the launcher: the desktop's launcher-entry
// signal on a session bus of the test's own (dbus-daemon), and silence
// without one.

#include "session_bus.hpp"
#include "shell_fixture.hpp"

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace veyra::e2e {
namespace {

namespace re = runtime::run_event;

class LauncherEntryTest : public ShellTest {
 protected:
  // Listens for the launcher-entry signal on `address`.
  void listen(const std::string& address) {
    listener_ = std::make_unique<LauncherEntryListener>(address, [this](const LauncherUpdate& u) { on_update(u); });
    ASSERT_TRUE(listener_->connected());
  }
  void TearDown() override {
    listener_.reset();
    ShellTest::TearDown();
  }

  std::function<void(const LauncherUpdate&)> on_update;
  std::unique_ptr<LauncherEntryListener> listener_;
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
  std::vector<LauncherUpdate> updates;
  std::optional<runtime::NativeWindowDispatcher> dispatcher;
  on_update = [&](const LauncherUpdate& u) {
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
