#pragma once
// Identifiers handed out by the runtime: unsigned 32-bit numbers from atomic
// counters that start at 0 and are never reused within a process.

#include <atomic>
#include <cstdint>
#include <memory>

namespace veyra::runtime {

using WindowId = std::uint32_t;
using WebviewId = std::uint32_t;
using ListenerId = std::uint32_t;

// A shared counter; every clone of the runtime context draws from the same one.
class IdCounter {
 public:
  // any thread.
  std::uint32_t next() { return value_.fetch_add(1, std::memory_order_relaxed); }

 private:
  std::atomic<std::uint32_t> value_{0};
};

}  // namespace veyra::runtime
