/*
 * Copies JSON text and puts the escape of U+FFFD in place of each escaped surrogate that has no
 * partner. It looks at escapes only and does not parse the JSON, so malformed escapes pass through
 * unchanged for the parser to judge.
 */
#include "lone_surrogates.hpp"

#include <optional>

namespace veyra::url_tool {
namespace {

std::optional<unsigned> escaped_unit(std::string_view json, std::size_t at) {
  // json[at] is the backslash of a "\uXXXX" escape when this returns a value.
  if (at + 6 > json.size() || json[at] != '\\' || json[at + 1] != 'u') return std::nullopt;
  unsigned value = 0;
  for (std::size_t i = at + 2; i < at + 6; ++i) {
    const char c = json[i];
    unsigned digit;
    if (c >= '0' && c <= '9') {
      digit = static_cast<unsigned>(c - '0');
    } else if (c >= 'a' && c <= 'f') {
      digit = static_cast<unsigned>(c - 'a' + 10);
    } else if (c >= 'A' && c <= 'F') {
      digit = static_cast<unsigned>(c - 'A' + 10);
    } else {
      return std::nullopt;
    }
    // Most significant digit first: "D83D" becomes 0xD83D.
    value = value * 16 + digit;
  }
  return value;
}

bool is_high(unsigned u) { return u >= 0xD800 && u <= 0xDBFF; }
bool is_low(unsigned u) { return u >= 0xDC00 && u <= 0xDFFF; }

}  // namespace

std::string replace_lone_surrogates(std::string_view json) {
  std::string out;
  out.reserve(json.size());
  std::size_t i = 0;
  while (i < json.size()) {
    if (json[i] != '\\' || i + 1 >= json.size()) {
      out.push_back(json[i++]);
      continue;
    }
    const std::optional<unsigned> unit = escaped_unit(json, i);
    if (!unit) {  // another escape: copy it whole so "\\u" is not misread
      out.append(json.substr(i, 2));
      i += 2;
      continue;
    }
    if (is_high(*unit)) {
      // Near the end of the text this gives no value, as escaped_unit checks the length first.
      const std::optional<unsigned> next = escaped_unit(json, i + 6);
      if (next && is_low(*next)) {
        out.append(json.substr(i, 12));
        i += 12;
        continue;
      }
      out.append("\\uFFFD");
    } else if (is_low(*unit)) {
      out.append("\\uFFFD");
    } else {
      out.append(json.substr(i, 6));
    }
    i += 6;
  }
  return out;
}

}  // namespace veyra::url_tool
