#pragma once
// Three small command sets: the "app" plugin's commands that answer from what
// the application knows, and the "image" and "resources" plugins, which act
// on the calling web view's resource table.

#include <memory>
#include <string_view>

namespace veyra {

class CommandTable;
class Plugin;

// The command tables (built once).
const CommandTable& app_command_table();
const CommandTable& image_command_table();
const CommandTable& resources_command_table();

// The "app", "image" and "resources" plugins with their command tables.
std::unique_ptr<Plugin> app_plugin();
std::unique_ptr<Plugin> image_plugin();
std::unique_ptr<Plugin> resources_plugin();

// The framework's own version, whatever the application's.
inline constexpr std::string_view kVeyraVersion = "2.11.5";

}  // namespace veyra
