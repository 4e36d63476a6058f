/*
 * Answers a page's request for a stored channel message: the id comes from a header, the message
 * from the queue in the application's state, and it goes back as bytes or JSON text, whichever
 * form it was stored in.
 */
#include "veyra/app/bridge/channel_plugin.hpp"

#include "veyra/app/bridge/command_table.hpp"
#include "veyra/ipc/arguments.hpp"
#include "veyra/ipc/channel_data_queue.hpp"
#include "veyra/ipc/channel_wire.hpp"

namespace veyra {
namespace {

CommandResult fetch(Invoke& invoke) {
  const auto header = invoke.message.headers.text(ipc::kChannelIdHeader);
  // An absent header and one that does not parse as a 32-bit decimal both end as nullopt, so they
  // get the same error.
  const auto id = header ? ipc::parse_u32_decimal(*header) : std::nullopt;
  if (!id) return std::unexpected(Error::other(ipc::bridge_text(ipc::BridgeText::MissingChannelId)));
  auto queue = ipc::managed_state<ChannelDataQueue>(invoke.message.state(), "queue", "fetch");
  if (!queue) return std::unexpected(Error::other(std::move(queue.error())));
  auto body = queue->get().take(*id, invoke.message.webview.dispatcher().webview_id());
  if (!body) return std::unexpected(Error::other(ipc::bridge_text(ipc::BridgeText::ChannelDataNotFound)));
  if (auto* bytes = std::get_if<Bytes>(&*body)) return std::move(*bytes);
  return std::move(std::get<JsonText>(*body));
}

const CommandTable& channel_commands() {
  // Static because the handler built from it keeps a pointer to the table.
  static const CommandTable table{command("fetch", fetch)};
  return table;
}

}  // namespace

std::unique_ptr<Plugin> make_channel_plugin() {
  return PluginBuilder(std::string(kChannelPluginName)).invoke_handler(channel_commands().handler()).build();
}

}  // namespace veyra
