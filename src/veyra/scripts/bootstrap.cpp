#include "veyra/scripts/bootstrap.hpp"

#include "veyra/scripts/invoke.js.hpp"
#include "veyra/scripts/process_ipc_message_fn.js.hpp"
#include "veyra/scripts/template.hpp"

// The templates arrive one by one; until a script has its template its
// function renders nothing.

namespace veyra::scripts {

std::string bridge_object_script() { return {}; }

std::string invoke_script(std::string_view invoke_key, std::string_view os_name) {
  return render(kInvokeTemplate, {
                                     {"invoke_key", boost::json::value(invoke_key)},
                                     {"process_ipc_message_fn", Raw{kProcessIpcMessageFn}},
                                     {"os_name", boost::json::value(os_name)},
                                     {"fetch_channel_data_command", boost::json::value("plugin:__VEYRA_CHANNEL__|fetch")},
                                 });
}

std::string metadata_script(std::string_view, std::string_view) { return {}; }
std::string composite_script(const CompositeInputs&) { return {}; }

std::string wrap_plugin_script(std::string_view script) {
  std::string out;
  out.reserve(script.size() + 32);
  out += "(function () { ";
  out += script;
  out += " })();";
  return out;
}

std::string drag_region_script(std::string_view) { return {}; }
std::string print_script() { return {}; }
std::string zoom_script(std::string_view) { return {}; }

}  // namespace veyra::scripts
