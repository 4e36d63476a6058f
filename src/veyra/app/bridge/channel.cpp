#include "veyra/app/bridge/channel.hpp"

#include "veyra/app/app_manager.hpp"
#include "veyra/ipc/channel_data_queue.hpp"
#include "veyra/ipc/channel_wire.hpp"

namespace veyra {

struct Channel::State {
  std::uint32_t id;
  Webview webview;
  std::atomic<std::uint64_t> counter{0};

  State(std::uint32_t channel, Webview view) : id(channel), webview(std::move(view)) {}
  ~State() { (void)webview.dispatcher().eval_script(ipc::channel_end_script(id, counter.load())); }
};

Channel::Channel(std::uint32_t id, Webview webview) : state_(std::make_shared<State>(id, std::move(webview))) {}

std::expected<Channel, std::string> Channel::from_argument(const boost::json::value& value, const Webview& webview) {
  auto id = ipc::parse_channel_argument(value);
  if (!id) return std::unexpected(std::move(id.error()));
  return Channel(*id, webview);
}

std::uint32_t Channel::id() const { return state_->id; }

void Channel::send(InvokeResponseBody body) const {
  const std::uint64_t index = state_->counter.fetch_add(1);
  const auto& dispatcher = state_->webview.dispatcher();
  if (ipc::fits_inline(body)) {
    (void)dispatcher.eval_script(ipc::channel_message_script(state_->id, index, body));
    return;
  }
  auto* queue = state_->webview.app_handle().manager().state->try_get<ChannelDataQueue>();
  if (queue == nullptr) return;
  const std::uint32_t data_id = queue->insert(dispatcher.webview_id(), std::move(body));
  (void)dispatcher.eval_script(ipc::channel_fetch_script(state_->id, index, data_id));
}

}  // namespace veyra
