#include "veyra/app/event_plugin.hpp"

#include "veyra/event/page_scripts.hpp"

namespace veyra {

std::unique_ptr<Plugin> event_plugin() {
  return PluginBuilder("event").js_init_script(event::event_plugin_script(event::kListenersObject)).build();
}

}  // namespace veyra
