#pragma once
// The built-in plugins, in the fixed order the build step registers them.

#include "veyra/app/bridge/channel_plugin.hpp"
#include "veyra/app/plugin/plugin.hpp"

#include <memory>
#include <string_view>
#include <vector>

namespace veyra {

// The command sets, in registration order: "path", "event", "window",
// "webview", "app", "resources", "image", "menu". Page scripts are rendered for `os_name`.
std::vector<std::unique_ptr<Plugin>> builtin_command_plugins(std::string_view os_name);

// The channel plugin (kChannelPluginName), registered after the command sets
// and the shared state.
std::unique_ptr<Plugin> channel_plugin();

}  // namespace veyra
