/*
 * Remembers one thread's id in an atomic and compares callers with it, stopping the program when
 * the assertion finds another thread.
 */
#include "veyra/core/thread_check.hpp"

#include "veyra/core/fatal.hpp"

#include <fmt/format.h>

#include <atomic>

namespace veyra::threads {
namespace {
std::atomic<std::thread::id> main_id{};
}

void set_main_thread() { main_id.store(std::this_thread::get_id(), std::memory_order_release); }

bool on_main_thread() { return main_id.load(std::memory_order_acquire) == std::this_thread::get_id(); }

void refuse_blocking_wait_on_main_thread() {
  fatal::stop("a reply channel was waited on from the main thread, which alone could answer it");
}

#if !defined(NDEBUG) || defined(VEYRA_CHECK_THREADS)
void assert_main_thread_impl(const char* where) {
  // The empty id equals no running thread, so without this return every assertion made before
  // set_main_thread() would stop the program.
  if (main_id.load(std::memory_order_acquire) == std::thread::id{}) return;  // no runtime yet
  if (!on_main_thread()) fatal::stop(fmt::format("{} must run on the main thread", where));
}
#endif

}  // namespace veyra::threads
