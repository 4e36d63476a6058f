/*
 * Ends the process after one line on standard error.
 */
#include "veyra/core/fatal.hpp"

#include <cstdio>
#include <cstdlib>

namespace veyra::fatal {

void stop(std::string_view message) {
  std::fflush(stdout);
  std::fwrite(message.data(), 1, message.size(), stderr);
  std::fputc('\n', stderr);
  std::fflush(stderr);
  // _Exit runs no atexit handlers or static destructors.
  std::_Exit(kStopStatus);
}

}  // namespace veyra::fatal
