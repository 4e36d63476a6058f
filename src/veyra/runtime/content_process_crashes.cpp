/*
 * Keeps the times of recent crashes, at most three, each under 30 seconds old: crashes at 0, 10
 * and 29 seconds make the third call return true, while 0, 10 and 30 do not, since the first has
 * aged out.
 */
#include "veyra/runtime/content_process_crashes.hpp"

namespace veyra::runtime {

bool CrashHistory::gives_up(facility::ContentProcessEnd why, Clock::time_point now) {
  if (why == facility::ContentProcessEnd::TerminatedByApplication) return false;
  while (!crashes_.empty() && now - crashes_.front() >= kCrashWindow) crashes_.pop_front();
  crashes_.push_back(now);
  // Only the last few matter.
  if (crashes_.size() > kCrashesBeforeGivingUp) crashes_.pop_front();
  return crashes_.size() >= kCrashesBeforeGivingUp;
}

}  // namespace veyra::runtime
