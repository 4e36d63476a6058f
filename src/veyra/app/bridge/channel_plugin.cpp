#include "veyra/app/bridge/channel_plugin.hpp"

#include "veyra/app/bridge/command_table.hpp"
#include "veyra/core/state_manager.hpp"
#include "veyra/ipc/channel_data_queue.hpp"
#include "veyra/ipc/channel_wire.hpp"

namespace veyra {
namespace {

CommandResult fetch(Invoke& invoke) {
  const auto header = invoke.message.headers.text(ipc::kChannelIdHeader);
  const auto id = header ? ipc::parse_u32_decimal(*header) : std::nullopt;
  if (!id) return std::unexpected(Error::other("missing channel id header"));
  auto* queue = invoke.message.state().try_get<ChannelDataQueue>();
  auto body = queue != nullptr ? queue->take(*id, invoke.message.webview.dispatcher().webview_id()) : std::nullopt;
  if (!body) return std::unexpected(Error::other("data not found"));
  if (auto* bytes = std::get_if<Bytes>(&*body)) return std::move(*bytes);
  return std::move(std::get<JsonText>(*body));
}

const CommandTable& channel_commands() {
  static const CommandTable table{command("fetch", fetch)};
  return table;
}

}  // namespace

std::unique_ptr<Plugin> make_channel_plugin() {
  return PluginBuilder(std::string(kChannelPluginName)).invoke_handler(channel_commands().handler()).build();
}

}  // namespace veyra
