/*
 * Checks that tasks spawned from several threads at once all run, and that join hands back a
 * task's result or rethrows what the task threw.
 */
#include "veyra/core/async_runtime.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

namespace veyra::async {
namespace {

TEST(AsyncRuntime, TasksSpawnedFromManyThreadsAllRunAndAnswer) {
  constexpr int kThreads = 8, kPerThread = 50;
  std::atomic<int> ran{0};
  std::vector<std::thread> spawners;
  std::vector<int> sums(kThreads, 0);
  for (int t = 0; t < kThreads; ++t) {
    // t is copied because the loop goes on changing it. Each thread writes only its own sums[t],
    // so sums needs no lock.
    spawners.emplace_back([&, t] {
      std::vector<JoinHandle<int>> handles;
      for (int i = 0; i < kPerThread; ++i) {
        handles.push_back(spawn([&ran, i] {
          ran.fetch_add(1);
          return i;
        }));
      }
      for (auto& handle : handles) sums[t] += handle.join();
    });
  }
  for (auto& spawner : spawners) spawner.join();
  EXPECT_EQ(ran.load(), kThreads * kPerThread);
  // The indices 0 to 49 add up to 50 * 49 / 2 = 1225.
  for (int sum : sums) EXPECT_EQ(sum, kPerThread * (kPerThread - 1) / 2);
}

TEST(AsyncRuntime, WhatATaskThrowsReachesItsJoiner) {
  auto handle = spawn([]() -> int { throw std::runtime_error("body failed"); });
  EXPECT_THROW(handle.join(), std::runtime_error);
}

}  // namespace
}  // namespace veyra::async
