/*
 * Sends numbered messages from native code to a page by evaluating scripts in its web view. Copies
 * of a channel share one State, and the end script goes out when the last of them is dropped.
 * Small bodies travel inside the script; larger ones wait in a queue for the page to fetch by id.
 */
#include "veyra/app/bridge/channel.hpp"

#include "veyra/app/app_manager.hpp"
#include "veyra/ipc/channel_data_queue.hpp"
#include "veyra/ipc/channel_wire.hpp"

namespace veyra {

struct Channel::State {
  std::uint32_t id;
  Webview webview;
  std::uint64_t document;
  std::atomic<std::uint64_t> counter{0};

  State(std::uint32_t channel, Webview view, std::uint64_t stamp)
      : id(channel), webview(std::move(view)), document(stamp) {}
  // The counter now equals the number of indexes handed out: after sends 0, 1 and 2 it passes 3.
  ~State() { (void)eval(ipc::channel_end_script(id, counter.load())); }

  std::expected<void, runtime::Error> eval(std::string script) const {
    const auto& dispatcher = webview.dispatcher();
    // Stamp 0 ties the channel to no particular document; any other stamp addresses that document.
    if (document == 0) return dispatcher.eval_script(std::move(script));
    return dispatcher.eval_script_in(document, std::move(script));
  }
};

Channel::Channel(std::uint32_t id, Webview webview, std::uint64_t document)
    : state_(std::make_shared<State>(id, std::move(webview), document)) {}

std::expected<Channel, std::string> Channel::from_argument(const boost::json::value& value, const Webview& webview,
                                                           std::uint64_t document) {
  auto id = ipc::parse_channel_argument(value);
  if (!id) return std::unexpected(std::move(id.error()));
  return Channel(*id, webview, document);
}

std::uint32_t Channel::id() const { return state_->id; }

void Channel::send(InvokeResponseBody body) const {
  // The atomic increment gives concurrent senders distinct indexes.
  const std::uint64_t index = state_->counter.fetch_add(1);
  if (ipc::fits_inline(body)) {
    (void)state_->eval(ipc::channel_message_script(state_->id, index, body));
    return;
  }
  auto* queue = state_->webview.app_handle().manager().state->try_get<ChannelDataQueue>();
  if (queue == nullptr) return;
  const std::uint32_t data_id = queue->insert(state_->webview.dispatcher().webview_id(), std::move(body));
  (void)state_->eval(ipc::channel_fetch_script(state_->id, index, data_id));
}

}  // namespace veyra
