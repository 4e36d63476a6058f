/*
 * Decides which characters a label may hold. Text is decoded one code point at a time; ASCII is
 * settled by direct comparison, the rest by ICU's character data.
 */
#include "veyra/url/label.hpp"

#include "veyra/url/utf8.hpp"

#include <unicode/uchar.h>

namespace veyra::url {

bool is_label_code_point(char32_t code_point) noexcept {
  if (code_point < 0x80) {
    const auto c = static_cast<char>(code_point);
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '/' ||
           c == ':' || c == '_';
  }
  const auto cp = static_cast<UChar32>(code_point);
  if (u_isUAlphabetic(cp)) return true;
  // Alphabetic leaves out digits such as U+0665, so numbers are found by their general category.
  switch (u_charType(cp)) {
    case U_DECIMAL_DIGIT_NUMBER:
    case U_LETTER_NUMBER:
    case U_OTHER_NUMBER:
      return true;
    default:
      return false;
  }
}

bool is_valid_label(std::string_view label) noexcept {
  for (std::size_t i = 0; i < label.size();) {
    // A malformed sequence reads as U+FFFD, which is not a label code point.
    if (!is_label_code_point(detail::next_code_point(label, i))) return false;
  }
  return true;
}

}  // namespace veyra::url
