// The application on the session bus (a private dbus-daemon of the test's
// own): the first instance holds the id and hears a later start's activation
// as Reopen; under automation the id is registered without being held; and
// without a session bus the instance runs on its own.

#include "session_bus.hpp"
#include "shell_fixture.hpp"

#include <cstdlib>
#include <string>

namespace veyra::e2e {
namespace {

namespace re = runtime::run_event;
using facility::gtk::InstanceRole;

constexpr const char* kId = "dev.veyra.e2e";

// Whether anyone owns `name` on the bus at `address`, asked on a connection of the test's own.
bool name_has_owner(const std::string& address, const char* name) {
  GDBusConnection* connection = g_dbus_connection_new_for_address_sync(
      address.c_str(),
      static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                        G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
      nullptr, nullptr, nullptr);
  if (connection == nullptr) return false;
  GVariant* reply = g_dbus_connection_call_sync(connection, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                "org.freedesktop.DBus", "NameHasOwner", g_variant_new("(s)", name),
                                                G_VARIANT_TYPE("(b)"), G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr);
  gboolean owned = FALSE;
  if (reply != nullptr) {
    g_variant_get(reply, "(b)", &owned);
    g_variant_unref(reply);
  }
  g_object_unref(connection);
  return owned != FALSE;
}

class ApplicationInstanceTest : public ShellTest {
 protected:
  void use_bus(const SessionBus& bus) {
    ASSERT_FALSE(bus.address().empty());
    setenv("DBUS_SESSION_BUS_ADDRESS", bus.address().c_str(), 1);
  }
};

TEST_F(ApplicationInstanceTest, TheFirstInstanceHoldsTheIdAndHearsALaterStartAsReopen) {
  SessionBus bus;
  use_bus(bus);
  auto role = facility->claim_instance(true);
  ASSERT_TRUE(role.has_value()) << role.error();
  EXPECT_EQ(*role, InstanceRole::Primary);
  EXPECT_TRUE(name_has_owner(bus.address(), kId));

  // A later start: the activation GApplication sends, from a connection of its own.
  GDBusConnection* other = g_dbus_connection_new_for_address_sync(
      bus.address().c_str(),
      static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                        G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
      nullptr, nullptr, nullptr);
  ASSERT_NE(other, nullptr);
  bool reopened = false;
  bool visible = false;
  const int status = run([&](runtime::RunEvent& event) {
    if (std::holds_alternative<re::Ready>(event)) {
      config::WindowConfig config;
      config.label = "main";
      config.width = 300;
      config.height = 200;
      (void)create_window(config);
      g_dbus_connection_call(other, kId, "/dev/veyra/e2e", "org.freedesktop.Application", "Activate",
                             g_variant_new("(a{sv})", nullptr), nullptr, G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr,
                             nullptr);
    }
    if (auto* reopen = std::get_if<re::Reopen>(&event)) {
      reopened = true;
      visible = reopen->has_visible_windows;
      exit(0);
    }
  });
  g_object_unref(other);
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(reopened);
  EXPECT_TRUE(visible) << "the window was shown when the activation came";
}

TEST_F(ApplicationInstanceTest, UnderAutomationTheIdIsRegisteredWithoutBeingHeld) {
  SessionBus bus;
  use_bus(bus);
  auto role = facility->claim_instance(false);
  ASSERT_TRUE(role.has_value()) << role.error();
  EXPECT_EQ(*role, InstanceRole::Alone);
  EXPECT_FALSE(name_has_owner(bus.address(), kId));
}

TEST_F(ApplicationInstanceTest, WithoutASessionBusTheInstanceRunsOnItsOwn) {
  unsetenv("DBUS_SESSION_BUS_ADDRESS");
  setenv("XDG_RUNTIME_DIR", home.c_str(), 1);  // no bus socket there
  testing::internal::CaptureStderr();
  auto role = facility->claim_instance(true);
  const std::string said = testing::internal::GetCapturedStderr();
  ASSERT_TRUE(role.has_value()) << role.error();
  EXPECT_EQ(*role, InstanceRole::Alone);
  EXPECT_NE(said.find("there is no session bus, so the application cannot be unique"), std::string::npos) << said;
}

}  // namespace
}  // namespace veyra::e2e
