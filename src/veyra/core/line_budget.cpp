#include "veyra/core/line_budget.hpp"

namespace veyra {

LineBudget::Verdict LineBudget::admit(Clock::time_point now) {
  std::lock_guard lock(mutex_);
  Verdict verdict;
  if (!started_ || now - interval_start_ >= interval_) {
    // A new interval: it reports what the last one held back. A quiet
    // interval (nothing held back, or no line at all for a whole interval)
    // gives the whole budget back.
    if (held_back_ == 0 || !started_ || now - interval_start_ >= 2 * interval_) left_ = lines_;
    verdict.held_back = held_back_;
    held_back_ = 0;
    interval_start_ = now;
    started_ = true;
  }
  if (left_ > 0) {
    --left_;
    verdict.write = true;
  } else {
    ++held_back_;
  }
  return verdict;
}

std::uint64_t LineBudget::take_held_back() {
  std::lock_guard lock(mutex_);
  const std::uint64_t held = held_back_;
  held_back_ = 0;
  return held;
}

}  // namespace veyra
