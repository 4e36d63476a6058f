#pragma once
// The "menu" command set: pages build menus, submenus and items, read and
// change them, install menus as the application's or a window's menu, pop
// them up, and hear their own items' activations through channels. Every
// object a page holds is an entry of the calling web view's resource table,
// named by its id and kind.

#include "veyra/app/bridge/command_table.hpp"
#include "veyra/app/plugin/plugin.hpp"

#include <memory>

namespace veyra::menu {

const CommandTable& menu_commands();

// The plugin "menu": its set-up places the menu channels into the state
// registry (and forgets a web view's channels when it closes), its event hook
// forwards menu events to them, and its invoke handler is the table's.
std::unique_ptr<Plugin> menu_plugin();

}  // namespace veyra::menu
