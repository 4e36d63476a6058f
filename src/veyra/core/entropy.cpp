/*
 * Fills buffers from the kernel's random source, asking again until the whole span is written, and
 * builds a 32-bit number on top with failure made fatal.
 */
#include "veyra/core/entropy.hpp"

#include "veyra/core/fatal.hpp"

#include <sys/random.h>

#include <cerrno>
#include <cstring>

namespace veyra::entropy {

std::expected<void, std::error_code> fill(std::span<std::byte> out) {
  std::size_t done = 0;
  while (done < out.size()) {
    const auto got = ::getrandom(out.data() + done, out.size() - done, 0);
    if (got < 0) {
      if (errno == EINTR) continue;
      return std::unexpected(std::error_code(errno, std::system_category()));
    }
    // getrandom may deliver fewer bytes than asked, so the next call continues behind them.
    done += static_cast<std::size_t>(got);
  }
  return {};
}

std::uint32_t random_u32() {
  std::byte bytes[4];
  if (!fill(bytes)) fatal::stop("failed to get random bytes");
  std::uint32_t value;
  std::memcpy(&value, bytes, sizeof value);
  return value;
}

}  // namespace veyra::entropy
