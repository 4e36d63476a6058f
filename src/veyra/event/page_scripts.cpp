/*
 * Builds the JavaScript text for emitting, listening and unlistening in pages, plus the two
 * installed scripts, by filling templates through scripts::render(). The emit template is treated
 * differently from the rest: it is cut at the ids marker, the part before it is rendered once per
 * EmitScript, and with_ids() joins that part, an id list and the fixed remainder. This way a large
 * payload is rendered once however many web views receive it. Arguments are inserted raw, so
 * callers must pass text that already fits its place in the script.
 */
#include "veyra/event/page_scripts.hpp"

#include "veyra/scripts/event_emit.js.hpp"
#include "veyra/scripts/event_initialization.js.hpp"
#include "veyra/scripts/event_listen.js.hpp"
#include "veyra/scripts/event_plugin.js.hpp"
#include "veyra/scripts/event_unlisten.js.hpp"
#include "veyra/scripts/template.hpp"

#include <fmt/format.h>

namespace veyra::event {
namespace {

using scripts::Raw;

// The templates without the line feed that ends their files.
std::string_view trimmed(std::string_view text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.remove_suffix(1);
  // Still a view into the caller's text, so it is valid only as long as that text is.
  return text;
}

// The emit template must contain this marker, since both halves are cut by its position.
constexpr std::string_view kIdsMarker = "__RAW_ids__";

std::string_view emit_head_template() {
  const auto text = trimmed(scripts::kEventEmitTemplate);
  return text.substr(0, text.find(kIdsMarker));
}
// This half is appended as it stands and never rendered, so any other placeholder has to come
// before the marker.
std::string_view emit_tail() {
  const auto text = trimmed(scripts::kEventEmitTemplate);
  return text.substr(text.find(kIdsMarker) + kIdsMarker.size());
}

}  // namespace

EmitScript::EmitScript(std::string_view function_name, std::string_view event, std::string_view payload_json)
    : head_(scripts::render(emit_head_template(),
                            {{"fn", Raw{function_name}}, {"event", Raw{event}}, {"payload", Raw{payload_json}}})) {}

std::string EmitScript::with_ids(std::string_view ids) const {
  // Cut once, on the first call, because the tail is the same for every script.
  static const std::string_view tail = emit_tail();
  std::string script;
  // The exact final length, so the appends below need no further allocation even with a large
  // payload.
  script.reserve(head_.size() + ids.size() + tail.size());
  script += head_;
  script += ids;
  script += tail;
  return script;
}

std::string emit_js_script(std::string_view function_name, std::string_view event, std::string_view payload_json,
                           std::string_view ids) {
  return EmitScript(function_name, event, payload_json).with_ids(ids);
}

std::string listen_js_script(std::string_view object_name, std::string_view event, std::string_view target_json,
                             std::uint32_t handler, std::uint32_t id) {
  const auto handler_text = fmt::format("{}", handler);
  const auto id_text = fmt::format("{}", id);
  return scripts::render(trimmed(scripts::kEventListenTemplate), {{"object", Raw{object_name}},
                                                                  {"event", Raw{event}},
                                                                  {"target", Raw{target_json}},
                                                                  {"handler", Raw{handler_text}},
                                                                  {"id", Raw{id_text}}});
}

// Here `id` is text rather than a number, as in listen_js_script(), because event_plugin_script()
// passes the name of a JavaScript variable.
std::string unlisten_js_script(std::string_view object_name, std::string_view event, std::string_view id) {
  return scripts::render(trimmed(scripts::kEventUnlistenTemplate),
                         {{"object", Raw{object_name}}, {"event", Raw{event}}, {"id", Raw{id}}});
}

std::string event_initialization_script(std::string_view function_name, std::string_view object_name) {
  return scripts::render(trimmed(scripts::kEventInitializationTemplate),
                         {{"function", Raw{function_name}}, {"object", Raw{object_name}}});
}

std::string event_plugin_script(std::string_view object_name) {
  // The arrow function's parameter names must match the two expressions handed to
  // unlisten_js_script(), which end up in its body as references to them.
  const auto unregister = "(event, eventId) => " + unlisten_js_script(object_name, "event", "eventId");
  return scripts::render(trimmed(scripts::kEventPluginTemplate), {{"unregister_listener_function", Raw{unregister}}});
}

// For ids 0 and 3 this reserves 10 characters and gives `[0,3]`. The reserve is an estimate, and
// longer ids simply grow the string. A count of 0 gives `[]` without reading `ids`.
std::string ids_json(const std::uint32_t* ids, std::size_t count) {
  std::string out;
  out.reserve(2 + count * 4);
  out += '[';
  for (std::size_t i = 0; i < count; ++i) {
    if (i != 0) out += ',';
    fmt::format_to(std::back_inserter(out), "{}", ids[i]);
  }
  out += ']';
  return out;
}

}  // namespace veyra::event
