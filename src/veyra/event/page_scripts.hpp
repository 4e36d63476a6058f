#pragma once
// The scripts the bus evaluates in pages, and the two it installs in every
// page. Names and targets must be valid before they get here: a name goes
// between single quotes unescaped, a payload is inserted as the expression it
// was serialized to.

#include <cstdint>
#include <string>
#include <string_view>

namespace veyra::event {

// The page globals the bus keeps: the dispatch function and the listener object.
inline constexpr std::string_view kListenersFunction = "__internal_unstable_listeners_function_id__";
inline constexpr std::string_view kListenersObject = "__internal_unstable_listeners_object_id__";

// An emit script with its id list left open: built once per emit, then closed
// with each web view's ids.
class EmitScript {
 public:
  EmitScript(std::string_view function_name, std::string_view event, std::string_view payload_json);
  // `ids_json` is a JSON array of numbers ("[0,3]").
  std::string with_ids(std::string_view ids_json) const;

 private:
  std::string head_;
};

std::string emit_js_script(std::string_view function_name, std::string_view event, std::string_view payload_json,
                           std::string_view ids_json);
std::string listen_js_script(std::string_view object_name, std::string_view event, std::string_view target_json,
                             std::uint32_t handler, std::uint32_t id);
// `event` and `id` are JavaScript expressions, inserted as they are.
std::string unlisten_js_script(std::string_view object_name, std::string_view event, std::string_view id);
std::string event_initialization_script(std::string_view function_name, std::string_view object_name);
// The event plugin's page script: `window.__VEYRA_EVENT_PLUGIN_INTERNALS__.unregisterListener`.
std::string event_plugin_script(std::string_view object_name);

// `[0,3]`.
std::string ids_json(const std::uint32_t* ids, std::size_t count);

}  // namespace veyra::event
