#pragma once
// The "window" plugin: the commands pages use to query and change native
// windows, and the drag-region script that sends two of them.

#include "veyra/app/bridge/command_table.hpp"
#include "veyra/app/plugin/plugin.hpp"

#include <memory>
#include <string_view>

namespace veyra::window {

// The command table: one row per command name, as pages call it after "plugin:window|".
const CommandTable& window_commands();

// The plugin, with the drag-region script rendered for `os_name`.
std::unique_ptr<Plugin> window_plugin(std::string_view os_name);

}  // namespace veyra::window
