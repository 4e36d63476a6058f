#pragma once
// A budget for lines that someone other than the host can make happen (a
// page's calls, loads and requests): the first few lines are written, then
// lines are only counted, and one summary line per interval says how many
// were held back. After an interval in which nothing was held back, the
// budget is whole again.
//
//   static LineBudget budget;
//   const auto verdict = budget.admit();
//   if (verdict.held_back > 0) write_summary(verdict.held_back);
//   if (verdict.write) write_line();

#include <chrono>
#include <cstdint>
#include <mutex>

namespace veyra {

class LineBudget {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr std::uint32_t kLines = 5;
  static constexpr Clock::duration kInterval = std::chrono::seconds(10);

  struct Verdict {
    bool write = false;            // write this line
    std::uint64_t held_back = 0;   // first write a summary of this many lines held back (0: none)
  };

  explicit LineBudget(std::uint32_t lines = kLines, Clock::duration interval = kInterval)
      : lines_(lines), interval_(interval), left_(lines) {}

  // any thread. The verdict on one more line at `now`.
  Verdict admit(Clock::time_point now = Clock::now());
  // any thread. The lines held back since the last summary, for a last
  // summary (at the end of the run); counting starts again from 0.
  std::uint64_t take_held_back();

 private:
  std::mutex mutex_;
  const std::uint32_t lines_;
  const Clock::duration interval_;
  std::uint32_t left_;
  std::uint64_t held_back_ = 0;
  Clock::time_point interval_start_{};
  bool started_ = false;
};

}  // namespace veyra
