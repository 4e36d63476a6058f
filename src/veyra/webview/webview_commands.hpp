#pragma once
// The "webview" command set: creating webview windows, listing web views, and
// querying and changing one web view. Every command that acts on one web view
// takes an optional "label"; none, null or "" is the calling web view.

#include "veyra/app/bridge/command_table.hpp"

#include <memory>

namespace veyra {

class Plugin;

namespace webview {

// The commands as one table (built once).
const CommandTable& webview_commands();

}  // namespace webview

// The "webview" plugin with its command table.
std::unique_ptr<Plugin> webview_plugin();

}  // namespace veyra
