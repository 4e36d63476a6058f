// A request/response round trip from a worker thread to the event loop and
// back, beside a bare condition-variable ping-pong between two threads.

#include "veyra/facility/memory/memory_facility.hpp"
#include "veyra/runtime/native_runtime.hpp"

#include <benchmark/benchmark.h>

#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

using namespace veyra;

// The floor: one thread asks, the other answers, through a mutex and two
// condition variables.
void BM_BareConditionVariablePingPong(benchmark::State& state) {
  std::mutex mutex;
  std::condition_variable to_server, to_client;
  bool request = false, response = false, done = false;
  std::thread server([&] {
    std::unique_lock lock(mutex);
    for (;;) {
      to_server.wait(lock, [&] { return request || done; });
      if (done) return;
      request = false;
      response = true;
      to_client.notify_one();
    }
  });
  for (auto _ : state) {
    std::unique_lock lock(mutex);
    request = true;
    to_server.notify_one();
    to_client.wait(lock, [&] { return response; });
    response = false;
  }
  {
    std::lock_guard lock(mutex);
    done = true;
  }
  to_server.notify_one();
  server.join();
}
BENCHMARK(BM_BareConditionVariablePingPong)->UseRealTime();

// A getter-shaped request: the worker sends a message carrying a reply sender,
// the loop answers on the main thread, the worker wakes with the value.
void BM_RuntimeRequestRoundTrip(benchmark::State& state) {
  facility::memory::MemoryFacility facility;
  auto runtime = runtime::NativeRuntime::create(facility).value();
  auto context = runtime.context();

  std::thread worker([&] {
    for (auto _ : state) {
      auto answer = context.request<int>([](runtime::ReplySender<int> reply) {
        return runtime::message::Task{[reply = std::move(reply)]() mutable { reply.send(42); }};
      });
      benchmark::DoNotOptimize(answer);
    }
    (void)context.send_user_message(runtime::message::Task{[&] { facility.loop().exit(0); }});
  });
  runtime.run_return([](runtime::RunEvent) {});
  worker.join();
}
BENCHMARK(BM_RuntimeRequestRoundTrip)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
