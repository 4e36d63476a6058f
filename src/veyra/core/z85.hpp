#pragma once
// Z85: four bytes become five printable characters (ZeroMQ RFC 32).

#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace veyra::z85 {

enum class Error { LengthNotMultipleOfFour, LengthNotMultipleOfFive, InvalidCharacter };

std::string_view error_text(Error error);

// any thread. Input length must be a multiple of four.
std::expected<std::string, Error> encode(std::span<const std::uint8_t> bytes);

// any thread. Input length must be a multiple of five, every character from the alphabet.
std::expected<std::vector<std::uint8_t>, Error> decode(std::string_view text);

}  // namespace veyra::z85
