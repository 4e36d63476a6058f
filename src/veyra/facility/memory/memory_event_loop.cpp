#include "veyra/facility/memory/memory_event_loop.hpp"

#include "veyra/core/async_runtime.hpp"
#include "veyra/core/thread_check.hpp"

#include <chrono>

#include <utility>

namespace veyra::facility::memory {

// Shared with every proxy, so that a proxy outlives the loop safely.
struct MemoryEventLoop::Queue final : LoopProxy {
  std::mutex mutex;
  std::condition_variable wake;
  std::deque<Task> tasks;
  std::optional<int> exit_status;
  bool started = false;
  bool ended = false;
  std::size_t turns = 0;

  bool post(Task task) override {
    {
      std::lock_guard lock(mutex);
      if (ended) return false;  // `task` is destroyed when this frame unwinds
      tasks.push_back(std::move(task));
    }
    wake.notify_one();
    return true;
  }

  void end() {
    std::deque<Task> dropped;
    {
      std::lock_guard lock(mutex);
      ended = true;
      dropped.swap(tasks);
    }
    // Destroyed outside the lock: this breaks the reply channels of tasks that never ran.
  }
};

MemoryEventLoop::MemoryEventLoop() : queue_(std::make_shared<Queue>()) {}

MemoryEventLoop::~MemoryEventLoop() { queue_->end(); }

int MemoryEventLoop::run(LoopHandler& handler) {
  VEYRA_ASSERT_MAIN_THREAD();
  auto& q = *queue_;
  handler_ = &handler;
  bool first = false;
  {
    std::lock_guard lock(q.mutex);
    first = !std::exchange(q.started, true);
  }
  handler.on_loop_event(NewEvents{first ? StartCause::Init : StartCause::WaitCancelled});

  for (;;) {
    Task task;
    {
      std::unique_lock lock(q.mutex);
      // A task on the async pool answers through this queue, or gives work
      // back to it: the loop is idle only once the pool has settled too.
      while (return_when_idle_ && !q.exit_status && q.tasks.empty() && async::busy()) {
        q.wake.wait_for(lock, std::chrono::milliseconds(1));
      }
      if (!q.exit_status && q.tasks.empty()) {
        if (return_when_idle_) {
          handler_ = nullptr;
          return kIdle;
        }
        q.wake.wait(lock, [&] { return q.exit_status || !q.tasks.empty(); });
      }
      if (q.exit_status) break;
      task = std::move(q.tasks.front());
      q.tasks.pop_front();
      ++q.turns;
    }
    task();
    task = nullptr;  // captured state is destroyed on the loop's thread, before the next turn
    bool batch_done = false;
    {
      std::lock_guard lock(q.mutex);
      batch_done = q.tasks.empty() && !q.exit_status;
    }
    if (batch_done) handler.on_loop_event(MainEventsCleared{});
  }

  q.end();
  int status = 0;
  {
    std::lock_guard lock(q.mutex);
    status = *q.exit_status;
  }
  handler.on_loop_event(LoopDestroyed{});
  handler_ = nullptr;
  return status;
}

std::shared_ptr<LoopProxy> MemoryEventLoop::proxy() { return queue_; }

bool MemoryEventLoop::post(Task task) { return queue_->post(std::move(task)); }

void MemoryEventLoop::exit(int status) {
  VEYRA_ASSERT_MAIN_THREAD();
  {
    std::lock_guard lock(queue_->mutex);
    if (!queue_->exit_status) queue_->exit_status = status;
  }
  queue_->wake.notify_one();
}

void MemoryEventLoop::report(LoopEvent event) {
  VEYRA_ASSERT_MAIN_THREAD();
  if (handler_ != nullptr) handler_->on_loop_event(std::move(event));
}

void MemoryEventLoop::shut_down() { queue_->end(); }

bool MemoryEventLoop::ended() const {
  std::lock_guard lock(queue_->mutex);
  return queue_->ended;
}

std::size_t MemoryEventLoop::turns() const {
  std::lock_guard lock(queue_->mutex);
  return queue_->turns;
}

}  // namespace veyra::facility::memory

namespace veyra::facility::memory {

std::size_t MemoryEventLoop::pending() const {
  std::lock_guard lock(queue_->mutex);
  return queue_->tasks.size();
}

}  // namespace veyra::facility::memory
