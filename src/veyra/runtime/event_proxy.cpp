/*
 * Wraps an application event in a UserEvent message and posts it, turning a refused post into
 * EventLoopClosed.
 */
#include "veyra/runtime/event_proxy.hpp"

namespace veyra::runtime {

std::expected<void, Error> EventProxy::send_event(EventLoopMessage event) const {
  if (!context_.post(message::UserEvent{std::move(event)})) {
    return std::unexpected(Error(ErrorKind::EventLoopClosed));
  }
  return {};
}

}  // namespace veyra::runtime
