#pragma once
// The percent-encode sets of the URL standard and the helpers that apply them.

#include <cstdint>
#include <string>
#include <string_view>

namespace veyra::url::detail {

enum class EncodeSet : std::uint8_t {
  c0_control,
  fragment,
  query,
  special_query,
  path,
  userinfo,
  component,
  uri_component,  // everything but ECMAScript's unreserved marks, letters and digits
};

// True when the byte must be percent-encoded in the set. Bytes >= 0x80 always are.
bool must_encode(unsigned char byte, EncodeSet set) noexcept;

// Appends bytes, percent-encoding those in the set.
void append_percent_encoded(std::string& out, std::string_view bytes, EncodeSet set);

// True when any byte of the text is in the set (the text would change when encoded).
bool needs_encoding(std::string_view bytes, EncodeSet set) noexcept;

// Decodes %XX escapes into raw bytes; other bytes are copied.
void append_percent_decoded_bytes(std::string& out, std::string_view input);

inline int hex_value(char c) noexcept {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace veyra::url::detail
