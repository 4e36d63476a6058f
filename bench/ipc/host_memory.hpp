#pragma once
// The host process's memory as the kernel counts it (/proc/self/status), and
// a sampler that keeps the highest resident size seen while it runs.

#include <atomic>
#include <cstddef>
#include <thread>

namespace veyra::bench {

// VmRSS and VmHWM in KiB; 0 when unreadable.
std::size_t resident_kib();
std::size_t resident_peak_kib();

class ResidentPeak {
 public:
  // Samples VmRSS every `interval_ms` on a thread of its own.
  explicit ResidentPeak(int interval_ms);
  ~ResidentPeak();
  ResidentPeak(const ResidentPeak&) = delete;
  ResidentPeak& operator=(const ResidentPeak&) = delete;

  std::size_t highest_kib() const { return highest_.load(); }

 private:
  std::atomic<bool> stop_{false};
  std::atomic<std::size_t> highest_{0};
  std::thread sampler_;
};

}  // namespace veyra::bench
