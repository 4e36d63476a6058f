/*
 * Reads one KiB figure from /proc/self/status per call, and runs a thread that keeps raising a
 * shared atomic maximum until the destructor sets the stop flag and joins it.
 */
#include "host_memory.hpp"

#include <chrono>
#include <cstdio>
#include <cstring>

namespace veyra::bench {
namespace {

std::size_t status_kib(const char* field) {
  std::FILE* file = std::fopen("/proc/self/status", "r");
  if (file == nullptr) return 0;
  char line[256];
  std::size_t kib = 0;
  const std::size_t length = std::strlen(field);
  while (std::fgets(line, sizeof line, file) != nullptr) {
    // The colon check makes the whole name match: "VmRSS" takes "VmRSS:   5120 kB" and gives 5120,
    // as strtoull skips the blanks and stops at the unit.
    if (std::strncmp(line, field, length) == 0 && line[length] == ':') {
      kib = std::strtoull(line + length + 1, nullptr, 10);
      break;
    }
  }
  std::fclose(file);
  return kib;
}

}  // namespace

std::size_t resident_kib() { return status_kib("VmRSS"); }
std::size_t resident_peak_kib() { return status_kib("VmHWM"); }

ResidentPeak::ResidentPeak(int interval_ms) : highest_(resident_kib()) {
  sampler_ = std::thread([this, interval_ms] {
    while (!stop_.load()) {
      const auto now = resident_kib();
      if (now > highest_.load()) highest_.store(now);
      std::this_thread::sleep_for(std::chrono::milliseconds(interval_ms));
    }
  });
}

ResidentPeak::~ResidentPeak() {
  stop_.store(true);
  sampler_.join();
}

}  // namespace veyra::bench
