#pragma once
// The "event" plugin: the event bus for pages.

#include "veyra/app/plugin/veyra_plugin.hpp"

#include <memory>

namespace veyra {

class CommandTable;

// The command table: "listen", "unlisten", "emit", "emit_to" (built once).
const CommandTable& event_command_table();

// Installs `window.__VEYRA_EVENT_PLUGIN_INTERNALS__.unregisterListener` in every page.
std::unique_ptr<Plugin> event_plugin();

}  // namespace veyra
