#pragma once
// When a web view stops reloading a page whose content process keeps ending.
// Reloading after every crash is right for a crash that happens once; a page
// that crashes its process on every load would reload for ever, so after a
// few crashes close together the page of ours is shown instead, and the user
// decides when to try again. Only crashes count (a process that ran out of
// memory included); a process the shell itself ended does not.

#include "veyra/facility/native_webview.hpp"

#include <chrono>
#include <cstddef>
#include <deque>

namespace veyra::runtime {

inline constexpr std::size_t kCrashesBeforeGivingUp = 3;
inline constexpr std::chrono::seconds kCrashWindow{30};

class CrashHistory {
 public:
  using Clock = std::chrono::steady_clock;

  // Records one end of the content process at `now`. True when the page
  // should not be loaded again by itself: the end is a crash, and with it
  // kCrashesBeforeGivingUp crashes fall within kCrashWindow.
  bool gives_up(facility::ContentProcessEnd why, Clock::time_point now);

 private:
  std::deque<Clock::time_point> crashes_;
};

}  // namespace veyra::runtime
