/*
 * Converts between bytes and Z85 text by treating each four bytes, highest first, as one number
 * written in five base-85 digits. The decoding table is derived from the alphabet at compile time,
 * so both directions use the same digits. Each function checks the length first and answers a
 * complete result or an error; empty input gives empty output.
 */
#include "veyra/core/z85.hpp"

#include <array>

namespace veyra::z85 {
namespace {

constexpr std::string_view kAlphabet =
    "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ.-:+=^!/*?&<>()[]{}@%$#";
static_assert(kAlphabet.size() == 85);

constexpr std::array<std::int8_t, 256> make_decoder() {
  std::array<std::int8_t, 256> table{};
  // -1 marks bytes outside the alphabet; the largest digit, 84, still fits in int8_t.
  for (auto& entry : table) entry = -1;
  for (std::size_t i = 0; i < kAlphabet.size(); ++i) {
    table[static_cast<unsigned char>(kAlphabet[i])] = static_cast<std::int8_t>(i);
  }
  return table;
}
constexpr auto kDecoder = make_decoder();

}  // namespace

std::string_view error_text(Error error) {
  switch (error) {
    case Error::LengthNotMultipleOfFour: return "Z85 input length must be a multiple of 4";
    case Error::LengthNotMultipleOfFive: return "Z85 text length must be a multiple of 5";
    case Error::InvalidCharacter: return "Z85 text contains a character outside its alphabet";
  }
  return "Z85 error";
}

std::expected<std::string, Error> encode(std::span<const std::uint8_t> bytes) {
  if (bytes.size() % 4 != 0) return std::unexpected(Error::LengthNotMultipleOfFour);
  std::string out(bytes.size() / 4 * 5, '\0');
  auto* cursor = out.data();
  for (std::size_t i = 0; i < bytes.size(); i += 4) {
    std::uint32_t value = (std::uint32_t{bytes[i]} << 24) | (std::uint32_t{bytes[i + 1]} << 16) |
                          (std::uint32_t{bytes[i + 2]} << 8) | std::uint32_t{bytes[i + 3]};
    // Division yields the lowest digit first, so the group is filled from its end: bytes 0, 0, 0,
    // 86 give 86, whose last two digits are 1 and 1, hence "00011".
    for (int digit = 4; digit >= 0; --digit) {
      cursor[digit] = kAlphabet[value % 85];
      value /= 85;
    }
    cursor += 5;
  }
  return out;
}

std::expected<std::vector<std::uint8_t>, Error> decode(std::string_view text) {
  if (text.size() % 5 != 0) return std::unexpected(Error::LengthNotMultipleOfFive);
  std::vector<std::uint8_t> out;
  out.reserve(text.size() / 5 * 4);
  for (std::size_t i = 0; i < text.size(); i += 5) {
    // Five digits can reach 85^5 - 1 = 4437053124, more than 32 bits hold, so the sum needs the
    // wider type for the range check below to work.
    std::uint64_t value = 0;
    for (std::size_t k = 0; k < 5; ++k) {
      const auto digit = kDecoder[static_cast<unsigned char>(text[i + k])];
      if (digit < 0) return std::unexpected(Error::InvalidCharacter);
      value = value * 85 + static_cast<std::uint64_t>(digit);
    }
    if (value > 0xFFFFFFFFu) return std::unexpected(Error::InvalidCharacter);
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
  }
  return out;
}

}  // namespace veyra::z85
