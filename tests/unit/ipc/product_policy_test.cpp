// The product's compiled-in access tables, as the build resolved them: exactly
// the core default commands, for local pages of the window "main".

#include "tovenmark/access_tables.hpp"
#include "veyra/ipc/access/core_manifests.hpp"
#include "veyra/ipc/access/origin.hpp"
#include "veyra/ipc/runtime_authority.hpp"

#include <gtest/gtest.h>

#include <set>
#include <sstream>

namespace veyra::acl {
namespace {

// The commands the default sets allow, by plugin.
const std::pair<std::string_view, std::string_view> kDefaultCommands[] = {
    {"app", "bundle_type identifier name register_listener remove_listener supports_multiple_windows veyra_version "
            "version"},
    {"event", "emit emit_to listen unlisten"},
    {"image", "from_bytes from_path new rgba size"},
    {"menu", "append create_default get insert is_checked is_enabled items new popup prepend remove remove_at "
             "set_accelerator set_as_app_menu set_as_help_menu_for_nsapp set_as_window_menu "
             "set_as_windows_menu_for_nsapp set_checked set_enabled set_icon set_text text"},
    {"path", "basename dirname extname is_absolute join normalize resolve resolve_directory"},
    {"resources", "close"},
    {"tray", "get_by_id new remove_by_id set_icon set_icon_as_template set_icon_with_as_template set_menu "
             "set_show_menu_on_left_click set_temp_dir_path set_title set_tooltip set_visible"},
    {"webview", "get_all_webviews internal_toggle_devtools webview_position webview_size"},
    {"window", "activity_name available_monitors current_monitor cursor_position get_all_windows inner_position "
               "inner_size internal_toggle_maximize is_always_on_top is_closable is_decorated is_enabled is_focused "
               "is_fullscreen is_maximizable is_maximized is_minimizable is_minimized is_resizable is_visible "
               "monitor_from_point outer_position outer_size primary_monitor scale_factor scene_identifier theme "
               "title"},
};

// Splits each word list on whitespace and joins every word with its plugin to a command key, so
// "path" and "join" give plugin:path|join. The set drops repeated keys, so a command listed twice
// by mistake shows up as a wrong size in the first test.
std::set<std::string> expected_commands() {
  std::set<std::string> out;
  for (const auto& [plugin, commands] : kDefaultCommands) {
    std::istringstream words{std::string(commands)};
    for (std::string command; words >> command;) out.insert(command_key(plugin, command));
  }
  return out;
}

TEST(ProductPolicy, TheGeneratedTableHoldsExactlyTheDefaultCommands) {
  const StaticTables& tables = tovenmark::access_tables();
  const std::set<std::string> expected = expected_commands();
  // Checks the list above before it is used as the yardstick: 8 app, 4 event, 5 image, 22 menu, 8
  // path, 1 resources, 12 tray, 4 webview and 28 window commands make 92. When a default set
  // changes, the list and both numbers have to change together.
  ASSERT_EQ(expected.size(), 92u);
  ASSERT_EQ(tables.allowed.size(), 92u) << "one row per command";
  std::set<std::string> rows;
  for (const StaticCommand& row : tables.allowed) {
    rows.emplace(row.command);
    EXPECT_EQ(row.remote_pattern, "") << row.command << ": context local";
    // Asserted before windows[0] is read. Exactly one window means that no row opens its command
    // to a second one.
    ASSERT_EQ(row.windows.size(), 1u) << row.command;
    EXPECT_EQ(row.windows[0], "main") << row.command;
    EXPECT_TRUE(row.webviews.empty()) << row.command;
    EXPECT_EQ(row.scope_id, -1) << row.command;
  }
  // Equal sets rule out both a missing and an extra command. Together with the 92 rows asserted
  // above, they also rule out two rows for the same command.
  EXPECT_EQ(rows, expected);
  EXPECT_TRUE(tables.denied.empty());
  EXPECT_TRUE(tables.command_scopes.empty());
  EXPECT_TRUE(tables.global_scopes.empty());
}

TEST(ProductPolicy, DecisionsOfTheCompiledInAuthority) {
  // to_resolved turns the static rows into the tables a RuntimeAuthority takes, so the decisions
  // below come from the compiled-in data without reading a policy.
  const RuntimeAuthority authority(core_manifests(), to_resolved(tovenmark::access_tables()));
  const Origin local = classify_origin("veyra://localhost");
  const Origin remote = classify_origin("https://dev.tovenmark.app");
  for (const std::string& command : expected_commands()) {
    EXPECT_TRUE(authority.resolve_access(command, "main", "main", local)) << command;
    // Changes only the labels. The pattern "main" has no wildcard, so it must match the whole
    // label and not just the start of "main-2".
    EXPECT_FALSE(authority.resolve_access(command, "main-2", "main-2", local)) << command;
    // Changes only the origin: the right window showing a remote page is still refused, because
    // the rows grant local pages alone.
    EXPECT_FALSE(authority.resolve_access(command, "main", "main", remote)) << command;
  }
  // These commands are absent from the default lists. The denied table is empty, so they are
  // refused for want of a grant and not by a deny.
  for (const std::string_view command : {"plugin:window|start_dragging", "plugin:window|set_size",
                                         "plugin:webview|print", "plugin:webview|set_webview_zoom"}) {
    EXPECT_FALSE(authority.resolve_access(command, "main", "main", local)) << command;
  }
}

}  // namespace
}  // namespace veyra::acl
