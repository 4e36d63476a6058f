/*
 * Checks a name one code point at a time, ASCII against a short list and the rest through ICU's
 * decoder and character properties, stopping at the first one refused.
 */
#include "veyra/event/event_name.hpp"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <cstdint>

namespace veyra::event {
namespace {

bool is_allowed_ascii(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '/' ||
         c == ':' || c == '_';
}

// Alphabetic, or a number of any kind (decimal digits, letter numbers, other numbers).
bool is_alphanumeric(UChar32 c) {
  if (u_hasBinaryProperty(c, UCHAR_ALPHABETIC)) return true;
  switch (u_charType(c)) {
    case U_DECIMAL_DIGIT_NUMBER:
    case U_LETTER_NUMBER:
    case U_OTHER_NUMBER:
      return true;
    default:
      return false;
  }
}

}  // namespace

bool is_valid_event_name(std::string_view name) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(name.data());
  const auto length = static_cast<std::int32_t>(name.size());
  // ICU's macro works with 32-bit signed offsets, so a name whose size changes in the cast is
  // refused.
  if (static_cast<std::size_t>(length) != name.size()) return false;
  std::int32_t i = 0;
  while (i < length) {
    if (bytes[i] < 0x80) {
      if (!is_allowed_ascii(bytes[i])) return false;
      ++i;
      continue;
    }
    UChar32 c;
    U8_NEXT(bytes, i, length, c);
    // U8_NEXT has already moved i past the sequence and leaves c negative when it is ill-formed.
    if (c < 0 || !is_alphanumeric(c)) return false;
  }
  return true;
}

}  // namespace veyra::event
