#include "veyra/app/event_plugin.hpp"

#include "veyra/app/app_manager.hpp"
#include "veyra/app/bridge/command_table.hpp"
#include "veyra/app/event_commands.hpp"
#include "veyra/event/page_scripts.hpp"
#include "veyra/ipc/bridge_text.hpp"

namespace veyra {
namespace {

using Body = std::expected<boost::json::value, Error> (*)(const Webview&, const boost::json::value&);

// The call's JSON payload; a bytes payload has no keys, so the first required one is missing.
const boost::json::value* json_payload(Invoke& invoke, std::string_view first_key) {
  if (const auto* json = std::get_if<boost::json::value>(&invoke.message.payload)) return json;
  invoke.resolver.reject(ipc::bridge_text(ipc::BridgeText::BytesPayload, {invoke.message.command, first_key}));
  return nullptr;
}

CommandResult reply(std::expected<boost::json::value, Error> result) {
  if (!result) return std::unexpected(std::move(result.error()));
  return std::move(*result);
}

// A command given the caller and the payload, run on the loop as the others are.
CommandRow row(std::string_view name, std::string_view first_key, Body body) {
  return CommandRow{name, [first_key, body](Invoke& invoke) {
                      const auto* payload = json_payload(invoke, first_key);
                      if (payload == nullptr) return;
                      answer(invoke.resolver, reply(body(invoke.message.webview, *payload)));
                    }};
}

// "listen" records for the calling document: the one its web view showed when
// the call arrived, as the transport stamped it.
CommandRow listen_row() {
  return CommandRow{"listen", [](Invoke& invoke) {
                      const auto* payload = json_payload(invoke, "event");
                      if (payload == nullptr) return;
                      answer(invoke.resolver,
                             reply(event_commands::listen(invoke.message.webview, *payload, invoke.message.document)));
                    }};
}

}  // namespace

const CommandTable& event_command_table() {
  static const CommandTable table{
      listen_row(),
      row("unlisten", "event", event_commands::unlisten),
      row("emit", "event", event_commands::emit),
      row("emit_to", "target", event_commands::emit_to),
  };
  return table;
}

std::unique_ptr<Plugin> event_plugin() {
  return PluginBuilder("event")
      .invoke_handler(event_command_table().handler())
      .js_init_script(event::event_plugin_script(event::kListenersObject))
      .build();
}

}  // namespace veyra
