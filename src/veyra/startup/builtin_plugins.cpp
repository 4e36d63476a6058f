/*
 * Builds the list of built-in command plugins, and separately the channel plugin, for the build
 * step to register. One loop over a fixed list of names picks a factory for each, so the list
 * alone sets the registration order. The caller receives ownership of every plugin.
 */
#include "veyra/startup/builtin_plugins.hpp"

#include "veyra/app/app_commands.hpp"
#include "veyra/app/bridge/channel_plugin.hpp"
#include "veyra/app/event_plugin.hpp"
#include "veyra/app/plugin/veyra_plugin.hpp"
#include "veyra/path/path_commands.hpp"
#include "veyra/webview/webview_commands.hpp"
#include "veyra/window/window_commands.hpp"

namespace veyra {
namespace {

// A command set whose commands are not built yet: every invoke it receives is
// answered "not handled", which dispatch turns into "Command {} not found".
std::unique_ptr<Plugin> bare_plugin(std::string name) { return PluginBuilder(std::move(name)).build(); }

}  // namespace

std::vector<std::unique_ptr<Plugin>> builtin_command_plugins(std::string_view os_name) {
  std::vector<std::unique_ptr<Plugin>> plugins;
  // The order of the branches below has no effect on the result; only this list does.
  for (const char* name : {"path", "event", "window", "webview", "app", "resources", "image", "menu"}) {
    // Comparing through a string_view compares characters; comparing the bare pointers would
    // compare addresses.
    const std::string_view set = name;
    if (set == "path") {
      plugins.push_back(path::path_plugin());
    } else if (set == "event") {
      plugins.push_back(event_plugin());
    } else if (set == "window") {
      plugins.push_back(window::window_plugin(os_name));
    } else if (set == "app") {
      plugins.push_back(app_plugin());
    } else if (set == "image") {
      plugins.push_back(image_plugin());
    } else if (set == "resources") {
      plugins.push_back(resources_plugin());
    } else if (set == "webview") {
      plugins.push_back(webview_plugin());
    } else {
      // Of the listed names only "menu" gets here.
      plugins.push_back(bare_plugin(name));
    }
  }
  return plugins;
}

// Kept out of the list above because the build step adds it later, once the channel data queue is
// in the shared state.
std::unique_ptr<Plugin> channel_plugin() { return make_channel_plugin(); }

}  // namespace veyra
