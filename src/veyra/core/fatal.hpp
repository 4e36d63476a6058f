#pragma once
// Stopping the program: only start-up failures and broken internal rules do this.

#include <string_view>

namespace veyra::fatal {

// The exit status of every stop.
inline constexpr int kStopStatus = 101;

// any thread. Writes `message` and a line end to standard error and ends the
// process with status 101. Nothing is written to standard output.
[[noreturn]] void stop(std::string_view message);

}  // namespace veyra::fatal
