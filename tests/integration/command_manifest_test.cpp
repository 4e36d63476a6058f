// Every command set against its manifest (ipc/access/core_manifest_data.inc).
// A row the manifest does not name would be refused by every policy with the
// access text, and a command the manifest names without a row would answer
// "Command {} not found" wherever a policy grants it; so each table holds
// exactly its manifest's commands, permission-only rows included.

#include "veyra/app/app_commands.hpp"
#include "veyra/app/bridge/command_table.hpp"
#include "veyra/app/event_plugin.hpp"
#include "veyra/ipc/access/core_manifests.hpp"
#include "veyra/menu/menu_commands.hpp"
#include "veyra/path/path_commands.hpp"
#include "veyra/startup/builtin_plugins.hpp"
#include "veyra/webview/webview_commands.hpp"
#include "veyra/window/window_commands.hpp"

#include <gmock/gmock.h>

#include <algorithm>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace veyra {
namespace {

using ::testing::IsEmpty;

struct CommandSet {
  std::string_view plugin;
  const CommandTable& table;
};

// Every built-in command set. A set the builder registers but this list
// misses fails the second test.
std::vector<CommandSet> command_sets() {
  return {
      {"app", app_command_table()},         {"event", event_command_table()},
      {"image", image_command_table()},     {"menu", menu::menu_commands()},
      {"path", path::path_command_table()}, {"resources", resources_command_table()},
      {"webview", webview::webview_commands()}, {"window", window::window_commands()},
  };
}

// The manifests name one plugin no set serves: the tray's commands pass the
// access check where granted and answer "plugin tray not found".
const std::set<std::string> kManifestsWithoutASet = {"tray"};

std::set<std::string> minus(const std::set<std::string>& a, const std::set<std::string>& b) {
  std::set<std::string> out;
  std::ranges::set_difference(a, b, std::inserter(out, out.end()));
  return out;
}

TEST(CommandSets, EachTableHoldsExactlyTheCommandsItsManifestNames) {
  const auto manifests = acl::core_manifests();
  for (const auto& set : command_sets()) {
    SCOPED_TRACE(set.plugin);
    const auto manifest = manifests.find("core:" + std::string(set.plugin));
    ASSERT_NE(manifest, manifests.end());
    std::set<std::string> named;
    for (const auto& [id, permission] : manifest->second.permissions) {
      named.insert(permission.allow.begin(), permission.allow.end());
      named.insert(permission.deny.begin(), permission.deny.end());
    }
    std::set<std::string> rows;
    for (const auto& row : set.table.rows()) rows.emplace(row.name);
    EXPECT_THAT(minus(rows, named), IsEmpty()) << "rows the manifest does not name";
    EXPECT_THAT(minus(named, rows), IsEmpty()) << "commands the manifest names without a row";
  }
}

TEST(CommandSets, EveryBuiltInPluginIsASetAndEveryCoreManifestIsOne) {
  std::set<std::string> sets;
  for (const auto& set : command_sets()) sets.emplace(set.plugin);
  std::set<std::string> registered;
  for (const auto& plugin : builtin_command_plugins("macos")) registered.emplace(plugin->name());
  EXPECT_EQ(registered, sets);

  std::set<std::string> manifested;
  for (const auto& [key, manifest] : acl::core_manifests()) {
    if (key.starts_with("core:")) manifested.insert(key.substr(5));
  }
  EXPECT_EQ(minus(manifested, kManifestsWithoutASet), sets);
  EXPECT_THAT(minus(kManifestsWithoutASet, manifested), IsEmpty());
}

}  // namespace
}  // namespace veyra
