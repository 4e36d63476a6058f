#include "veyra/app/bridge/call_order.hpp"

#include <utility>

namespace veyra {

CallOrder::Hold::~Hold() {
  if (!order_) return;  // moved from
  // Queued behind every message the work sent to the loop. When the loop no
  // longer takes messages the page has gone with it and nothing is waiting.
  (void)app_.run_on_main_thread([order = std::move(order_)] { order->release(); });
}

CallOrder::Hold CallOrder::hold(const AppHandle& app) {
  ++holds_;
  return Hold(shared_from_this(), app);
}

void CallOrder::release() {
  --holds_;
  while (holds_ == 0 && !waiting_.empty()) {
    auto call = std::move(waiting_.front());
    waiting_.pop_front();
    call();
  }
}

}  // namespace veyra
