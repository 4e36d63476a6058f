#include "veyra/startup/builtin_plugins.hpp"

#include "veyra/app/app_commands.hpp"
#include "veyra/app/bridge/channel_plugin.hpp"
#include "veyra/app/event_plugin.hpp"
#include "veyra/menu/menu_commands.hpp"
#include "veyra/path/path_commands.hpp"
#include "veyra/webview/webview_commands.hpp"
#include "veyra/window/window_commands.hpp"

namespace veyra {

std::vector<std::unique_ptr<Plugin>> builtin_command_plugins(std::string_view os_name) {
  std::vector<std::unique_ptr<Plugin>> plugins;
  plugins.push_back(path::path_plugin());
  plugins.push_back(event_plugin());
  plugins.push_back(window::window_plugin(os_name));
  plugins.push_back(webview_plugin());
  plugins.push_back(app_plugin());
  plugins.push_back(resources_plugin());
  plugins.push_back(image_plugin());
  plugins.push_back(menu::menu_plugin());
  return plugins;
}

std::unique_ptr<Plugin> channel_plugin() { return make_channel_plugin(); }

}  // namespace veyra
