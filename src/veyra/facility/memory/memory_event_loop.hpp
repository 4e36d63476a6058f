#pragma once
// The in-memory event loop: a plain queue on the thread that runs it. Tests post
// work from any thread, or script the user's side before the loop runs.

#include "veyra/facility/event_loop.hpp"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>

namespace veyra::facility::memory {

class MemoryEventLoop final : public EventLoop {
 public:
  int run(LoopHandler& handler) override;
  bool post(Task task) override;
  void exit(int status) override;

  // main thread, from inside a task or handler. Reports a native event to the
  // handler of the running loop, as the toolkit would.
  void report(LoopEvent event);

  // When set, run() also returns (with kIdle) as soon as the queue is empty,
  // without ending the loop; a later run() goes on where it stopped. Lets a test
  // turn the loop a known number of times.
  static constexpr int kIdle = -1;
  void set_return_when_idle(bool value) { return_when_idle_ = value; }

  // any thread.
  bool ended() const;
  // Number of tasks the loop has run so far.
  std::size_t turns() const;

 private:
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Task> queue_;
  std::optional<int> exit_status_;
  bool started_ = false;
  bool ended_ = false;
  bool return_when_idle_ = false;
  std::size_t turns_ = 0;
  LoopHandler* handler_ = nullptr;
};

}  // namespace veyra::facility::memory
