#pragma once
// The in-memory event loop: a plain queue served on the thread that runs it.
// Tests post work from any thread, or script the user's side before it runs.

#include "veyra/facility/event_loop.hpp"

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>

namespace veyra::facility::memory {

class MemoryEventLoop final : public EventLoop {
 public:
  MemoryEventLoop();
  ~MemoryEventLoop() override;

  int run(LoopHandler& handler) override;
  std::shared_ptr<LoopProxy> proxy() override;
  void exit(int status) override;

  // any thread. Same as posting through a proxy.
  bool post(Task task);

  // main thread, from inside a task. Reports a native event to the running loop's
  // handler, as the toolkit would.
  void report(LoopEvent event);

  // When set, run() also returns (with kIdle) as soon as the queue is empty
  // and no task of the async pool is queued or running (their answers come
  // through the queue), without ending the loop; a later run() goes on where
  // it stopped. Lets a test turn the loop until everything it started settled.
  static constexpr int kIdle = -1;
  void set_return_when_idle(bool value) { return_when_idle_ = value; }

  // main thread. Ends the queue without running the loop: every queued task is
  // destroyed and later posts fail.
  void shut_down();

  // any thread.
  bool ended() const;
  // Number of tasks the loop has run so far, and the number still queued.
  std::size_t turns() const;
  std::size_t pending() const;

 private:
  struct Queue;
  std::shared_ptr<Queue> queue_;
  bool return_when_idle_ = false;
  LoopHandler* handler_ = nullptr;
};

}  // namespace veyra::facility::memory
