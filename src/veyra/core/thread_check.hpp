#pragma once
// Cheap checks that code runs on the thread it was written for. Active in debug
// and sanitizer builds; compiled out otherwise.

#include <thread>

namespace veyra::threads {

// main thread. Records the calling thread as the main thread (the thread that
// creates the native runtime).
void set_main_thread();

// any thread. Whether the calling thread is the recorded main thread.
bool on_main_thread();

// Stops the program: a blocking wait on the main thread would never end, since
// only the main thread could answer it.
[[noreturn]] void refuse_blocking_wait_on_main_thread();

#if !defined(NDEBUG) || defined(VEYRA_CHECK_THREADS)
void assert_main_thread_impl(const char* where);
#define VEYRA_ASSERT_MAIN_THREAD() ::veyra::threads::assert_main_thread_impl(__func__)
#else
#define VEYRA_ASSERT_MAIN_THREAD() ((void)0)
#endif

}  // namespace veyra::threads
