#pragma once
// The "path" plugin: text operations on paths and the well-known directories,
// for pages. Its set-up stores the application's PathResolver in the state
// registry; its page script defines `__VEYRA_INTERNALS__.plugins.path`.

#include "veyra/path/base_directory.hpp"

#include <memory>
#include <string>
#include <string_view>

namespace veyra {
class CommandTable;
class Plugin;
}

namespace veyra::path {

// The command table (built once).
const CommandTable& path_command_table();
// The "path" plugin with its command table.
std::unique_ptr<Plugin> path_plugin();

// The plugin's page script: `{ sep: "/", delimiter: ":" }` as the non-writable
// property "path" of the page's plugin registry.
std::string path_plugin_script();

// The layout of the platform the page scripts are rendered for ("macos" or another).
Layout layout_for(std::string_view os_name);

}  // namespace veyra::path
