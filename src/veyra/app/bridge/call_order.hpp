#pragma once
// The calls of one page, applied in the order it sent them. Calls run on the
// loop as they arrive; while one of them works off the loop (a row that runs
// on the async pool), the page's later calls wait here, and run on the loop,
// in order, once that work has ended and what it sent to the loop has been
// applied. Shared by every handle of one web view.

#include "veyra/app/app_handle.hpp"

#include <deque>
#include <functional>
#include <memory>

namespace veyra {

class CallOrder : public std::enable_shared_from_this<CallOrder> {
 public:
  using Call = std::move_only_function<void()>;

  // Keeps the page's later calls waiting while it lives. Released from any
  // thread: the waiting calls then run on the loop, behind what the work
  // sent there.
  class Hold {
   public:
    Hold(std::shared_ptr<CallOrder> order, AppHandle app) : order_(std::move(order)), app_(std::move(app)) {}
    Hold(Hold&&) noexcept = default;
    Hold& operator=(Hold&&) = delete;
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;
    ~Hold();

   private:
    std::shared_ptr<CallOrder> order_;
    AppHandle app_;
  };

  // loop thread. Whether a call of the page works off the loop now.
  bool held() const { return holds_ > 0; }
  // loop thread. Queues `call` behind the work that holds the page.
  void wait(Call call) { waiting_.push_back(std::move(call)); }
  // loop thread. Holds the page's later calls until the hold is dropped.
  Hold hold(const AppHandle& app);

 private:
  // loop thread. Runs the waiting calls until one holds the page again.
  void release();

  int holds_ = 0;
  std::deque<Call> waiting_;
};

}  // namespace veyra
