#pragma once
// The process-wide async task runtime: a fixed pool of worker threads, created
// on first use and kept for the life of the process. Command bodies, asset
// requests and channel work run here; work that needs native objects goes to
// the main thread through runtime messages.

#include <cstddef>
#include <functional>
#include <future>
#include <memory>
#include <type_traits>
#include <utility>

namespace veyra::async {

// Workers of the pool. Sized for a 2-core machine with headroom for bodies that
// block while the main thread answers them.
inline constexpr std::size_t kWorkerThreads = 4;

// any thread. Queues `task` on the pool (creating the pool on first use).
void spawn_detached(std::move_only_function<void()> task);

// any thread. Whether a spawned task is queued or running. A loop that must
// settle (the in-memory one, under test) waits while this holds.
bool busy();

// Waits for a spawned task and takes its result (or rethrows what it threw).
template <typename T>
class JoinHandle {
 public:
  explicit JoinHandle(std::future<T> future) : future_(std::move(future)) {}

  // any thread but the main one (which must never block on a worker).
  T join() { return future_.get(); }
  bool is_finished() const { return future_.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }

 private:
  std::future<T> future_;
};

// any thread. Runs `task` on the pool and answers its join handle.
template <typename F>
auto spawn(F&& task) -> JoinHandle<std::invoke_result_t<std::decay_t<F>>> {
  using T = std::invoke_result_t<std::decay_t<F>>;
  std::packaged_task<T()> packaged(std::forward<F>(task));
  auto future = packaged.get_future();
  spawn_detached([packaged = std::move(packaged)]() mutable { packaged(); });
  return JoinHandle<T>(std::move(future));
}

}  // namespace veyra::async
