#pragma once
// The operating system's entropy source (getrandom(2)).

#include <cstddef>
#include <cstdint>
#include <expected>
#include <span>
#include <system_error>

namespace veyra::entropy {

// any thread. Fills `out` completely or answers the system error.
std::expected<void, std::error_code> fill(std::span<std::byte> out);

// any thread. A random 32-bit number; stops the program if the source fails.
std::uint32_t random_u32();

}  // namespace veyra::entropy
