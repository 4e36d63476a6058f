// The window commands under the product's own access tables: local pages in
// "main" may read, and toggle maximize from a drag region; nothing else is
// allowed anywhere, and a refused call changes nothing.

#include "window_fixture.hpp"

#include <gmock/gmock.h>

#include <set>

namespace veyra::testing {
namespace {

using ::testing::StartsWith;

// The read-only commands, the drag region's toggle, and two names without a handler.
// clang-format off
const std::set<std::string, std::less<>> kGranted = {
    "available_monitors", "current_monitor", "cursor_position", "get_all_windows", "inner_position", "inner_size",
    "is_always_on_top", "is_closable", "is_decorated", "is_enabled", "is_focused", "is_fullscreen",
    "is_maximizable", "is_maximized", "is_minimizable", "is_minimized", "is_resizable", "is_visible",
    "monitor_from_point", "outer_position", "outer_size", "primary_monitor", "scale_factor", "theme", "title",
    "internal_toggle_maximize", "activity_name", "scene_identifier"};
// clang-format on

class ProductPolicyTest : public WindowCommandsTest {
 protected:
  void SetUp() override { build(std::nullopt); }

  // Arguments every command accepts, so that a granted call is answered by its body.
  static std::string args_for(std::string_view command) {
    return command == "monitor_from_point" ? R"({"x":0,"y":0})" : "{}";
  }
  static std::string refusal(std::string_view command) {
    return "error \"Command plugin:window|" + std::string(command) + " not allowed by ACL\"";
  }
};

TEST_F(ProductPolicyTest, ALocalPageInMainGetsOnlyTheGrantedCommands) {
  const auto main = open("main");
  facility.set_cursor_position(PhysicalPosition<double>{1, 2});
  for (const auto& row : window::window_commands().rows()) {
    const std::string command(row.name);
    SCOPED_TRACE(command);
    const auto before = snapshot(state(main));
    const auto answer = call(main, command, args_for(command));
    if (command == "activity_name" || command == "scene_identifier") {
      EXPECT_EQ(answer, "error \"Command " + command + " not found\"");
    } else if (kGranted.contains(command)) {
      EXPECT_THAT(answer, StartsWith("ok "));
    } else {
      EXPECT_EQ(answer, refusal(command));
      drain();
      EXPECT_EQ(snapshot(state(main)), before);
      EXPECT_EQ(manager().windows().size(), 1u);
    }
  }
}

TEST_F(ProductPolicyTest, OtherWindowsAndRemoteOriginsAreRefusedEveryCommand) {
  const auto main = open("main");
  const auto other = open("other");
  const auto main_before = snapshot(state(main));
  const auto other_before = snapshot(state(other));
  for (const auto& row : window::window_commands().rows()) {
    const std::string command(row.name);
    SCOPED_TRACE(command);
    const auto args = args_for(command);
    EXPECT_EQ(call(other, command, args), refusal(command));
    EXPECT_EQ(call(main, command, args, "https://a.example"), refusal(command));
    EXPECT_EQ(call(main, command, args, "http://127.0.0.1:8123"), refusal(command));
  }
  drain();
  EXPECT_EQ(snapshot(state(main)), main_before);
  EXPECT_EQ(snapshot(state(other)), other_before);
  EXPECT_EQ(manager().windows().size(), 2u);
}

}  // namespace
}  // namespace veyra::testing
