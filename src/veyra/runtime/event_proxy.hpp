#pragma once
// Puts application-layer events on the loop's queue; they come back to the run
// callback as user events.

#include "veyra/runtime/runtime_error.hpp"
#include "veyra/runtime/event_loop_message.hpp"
#include "veyra/runtime/runtime_context.hpp"

#include <expected>

namespace veyra::runtime {

class EventProxy {
 public:
  explicit EventProxy(RuntimeContext context) : context_(std::move(context)) {}

  // any thread. Always queued. EventLoopClosed once the loop has ended.
  std::expected<void, Error> send_event(EventLoopMessage event) const;

 private:
  RuntimeContext context_;
};

}  // namespace veyra::runtime
