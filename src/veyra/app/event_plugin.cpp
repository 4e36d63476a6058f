#include "veyra/app/event_plugin.hpp"

#include "veyra/app/app_manager.hpp"
#include "veyra/app/bridge/command_table.hpp"
#include "veyra/app/event_commands.hpp"
#include "veyra/event/page_scripts.hpp"
#include "veyra/ipc/bridge_text.hpp"

#include <exception>

namespace veyra {
namespace {

using Body = std::expected<boost::json::value, Error> (*)(const Webview&, const boost::json::value&);

// The call's JSON payload; a bytes payload has no keys, so the first required one is missing.
const boost::json::value* json_payload(Invoke& invoke, std::string_view first_key) {
  if (const auto* json = std::get_if<boost::json::value>(&invoke.message.payload)) return json;
  invoke.resolver.reject(ipc::bridge_text(ipc::BridgeText::BytesPayload, {invoke.message.command, first_key}));
  return nullptr;
}

void run_detached(Invoke& invoke, std::move_only_function<CommandResult(Invoke&)> body) {
  async::spawn_detached([invoke = std::move(invoke), body = std::move(body)]() mutable {
    try {
      answer(invoke.resolver, body(invoke));
    } catch (const std::exception& e) {
      invoke.resolver.reject(std::string_view(e.what()));
    }
  });
}

CommandResult reply(std::expected<boost::json::value, Error> result) {
  if (!result) return std::unexpected(std::move(result.error()));
  return std::move(*result);
}

// A command run on the async pool, its body given the caller and the payload.
CommandRow async_row(std::string_view name, std::string_view first_key, Body body) {
  return CommandRow{name, [first_key, body](Invoke& invoke) {
                      if (json_payload(invoke, first_key) == nullptr) return;
                      run_detached(invoke, [body](Invoke& call) {
                        return reply(body(call.message.webview, std::get<boost::json::value>(call.message.payload)));
                      });
                    }};
}

// "listen" records for the calling document: the one its web view showed when
// the call arrived, as the transport stamped it.
CommandRow listen_row() {
  return CommandRow{"listen", [](Invoke& invoke) {
                      if (json_payload(invoke, "event") == nullptr) return;
                      run_detached(invoke, [](Invoke& call) {
                        return reply(event_commands::listen(call.message.webview,
                                                            std::get<boost::json::value>(call.message.payload),
                                                            call.message.document));
                      });
                    }};
}

}  // namespace

const CommandTable& event_command_table() {
  static const CommandTable table{
      listen_row(),
      async_row("unlisten", "event", event_commands::unlisten),
      async_row("emit", "event", event_commands::emit),
      async_row("emit_to", "target", event_commands::emit_to),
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
