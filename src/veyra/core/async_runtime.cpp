#include "veyra/core/async_runtime.hpp"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <pthread.h>
#include <string>
#include <thread>

namespace veyra::async {
namespace {

// Tasks spawned and not yet finished, queued or running.
std::atomic<std::size_t> unfinished{0};

class Pool {
 public:
  Pool() {
    for (std::size_t i = 0; i < kWorkerThreads; ++i) {
      std::thread worker([this] { serve(); });
      const auto name = "veyra-worker-" + std::to_string(i);
      pthread_setname_np(worker.native_handle(), name.c_str());
      // The pool lives until the process ends; its workers are never joined.
      worker.detach();
    }
  }

  void push(std::move_only_function<void()> task) {
    {
      std::lock_guard lock(mutex_);
      tasks_.push_back(std::move(task));
    }
    ready_.notify_one();
  }

 private:
  void serve() {
    for (;;) {
      std::move_only_function<void()> task;
      {
        std::unique_lock lock(mutex_);
        ready_.wait(lock, [&] { return !tasks_.empty(); });
        task = std::move(tasks_.front());
        tasks_.pop_front();
      }
      task();
      task = nullptr;  // what it captured is released before it counts as finished
      unfinished.fetch_sub(1, std::memory_order_acq_rel);
    }
  }

  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<std::move_only_function<void()>> tasks_;
};

Pool& pool() {
  // Never destroyed: workers may still be running while the process exits.
  static Pool* instance = new Pool();
  return *instance;
}

}  // namespace

void spawn_detached(std::move_only_function<void()> task) {
  unfinished.fetch_add(1, std::memory_order_acq_rel);
  pool().push(std::move(task));
}

bool busy() { return unfinished.load(std::memory_order_acquire) > 0; }

}  // namespace veyra::async
