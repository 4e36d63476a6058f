#pragma once
// A page channel: the host streams messages to one page callback. Messages
// are numbered from 0; small ones travel inside the delivering script, larger
// ones wait in the channel data queue (for this web view only) until the page
// fetches them. When the last host copy goes, the page is told the channel ended.
// A channel belongs to the document whose call named it: once its web view
// shows another document, what the channel sends is dropped.

#include "veyra/app/webview.hpp"
#include "veyra/ipc/invoke_body.hpp"

#include <boost/json/value.hpp>

#include <atomic>
#include <cstdint>
#include <expected>
#include <memory>
#include <string>

namespace veyra {

class Channel {
 public:
  // `document`: the stamp of the page's document (0: whichever it shows).
  Channel(std::uint32_t id, Webview webview, std::uint64_t document = 0);

  // The channel named by a command argument "__CHANNEL__:<id>", for the web
  // view and document that made the call; otherwise the channel-value text.
  static std::expected<Channel, std::string> from_argument(const boost::json::value& value, const Webview& webview,
                                                           std::uint64_t document = 0);

  std::uint32_t id() const;
  // any thread. A send to a web view that is gone is dropped.
  void send(InvokeResponseBody body) const;
  void send(const boost::json::value& value) const { send(InvokeResponseBody(JsonText(value))); }

 private:
  struct State;
  std::shared_ptr<State> state_;
};

}  // namespace veyra
