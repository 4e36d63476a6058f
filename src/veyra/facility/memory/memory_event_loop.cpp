#include "veyra/facility/memory/memory_event_loop.hpp"

#include "veyra/core/thread_check.hpp"

#include <utility>

namespace veyra::facility::memory {

int MemoryEventLoop::run(LoopHandler& handler) {
  VEYRA_ASSERT_MAIN_THREAD();
  handler_ = &handler;
  bool first = false;
  {
    std::lock_guard lock(mutex_);
    first = !std::exchange(started_, true);
  }
  handler.on_loop_event(NewEvents{first ? StartCause::Init : StartCause::WaitCancelled});

  for (;;) {
    Task task;
    {
      std::unique_lock lock(mutex_);
      if (!exit_status_ && queue_.empty()) {
        if (return_when_idle_) {
          handler_ = nullptr;
          return kIdle;
        }
        wake_.wait(lock, [&] { return exit_status_ || !queue_.empty(); });
      }
      if (exit_status_) break;
      task = std::move(queue_.front());
      queue_.pop_front();
      ++turns_;
    }
    task();
    task = nullptr;  // destroy captured state on the loop's thread, before the next turn
    bool batch_done = false;
    {
      std::lock_guard lock(mutex_);
      batch_done = queue_.empty() && !exit_status_;
    }
    if (batch_done) handler.on_loop_event(MainEventsCleared{});
  }

  std::deque<Task> dropped;
  int status = 0;
  {
    std::lock_guard lock(mutex_);
    ended_ = true;
    dropped.swap(queue_);
    status = *exit_status_;
  }
  dropped.clear();  // breaks the reply channels of tasks that never ran
  handler.on_loop_event(LoopDestroyed{});
  handler_ = nullptr;
  return status;
}

bool MemoryEventLoop::post(Task task) {
  {
    std::lock_guard lock(mutex_);
    if (ended_) return false;  // `task` is destroyed when this frame unwinds
    queue_.push_back(std::move(task));
  }
  wake_.notify_one();
  return true;
}

void MemoryEventLoop::exit(int status) {
  VEYRA_ASSERT_MAIN_THREAD();
  {
    std::lock_guard lock(mutex_);
    if (!exit_status_) exit_status_ = status;
  }
  wake_.notify_one();
}

void MemoryEventLoop::report(LoopEvent event) {
  VEYRA_ASSERT_MAIN_THREAD();
  if (handler_ != nullptr) handler_->on_loop_event(std::move(event));
}

bool MemoryEventLoop::ended() const {
  std::lock_guard lock(mutex_);
  return ended_;
}

std::size_t MemoryEventLoop::turns() const {
  std::lock_guard lock(mutex_);
  return turns_;
}

}  // namespace veyra::facility::memory
