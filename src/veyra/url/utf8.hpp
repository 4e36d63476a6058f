#pragma once
// UTF-8 reading and writing shared by the URL parser and URLPattern.

#include <cstddef>
#include <string>
#include <string_view>

namespace veyra::url::detail {

inline constexpr char32_t replacement_character = 0xFFFD;

// Reads one code point at text[i] and advances i. A malformed sequence yields
// U+FFFD and advances past its maximal subpart, as the WHATWG UTF-8 decoder does.
char32_t next_code_point(std::string_view text, std::size_t& i) noexcept;

bool is_valid_utf8(std::string_view text) noexcept;

void append_utf8(std::string& out, char32_t code_point);

// Appends text with every malformed sequence replaced by U+FFFD.
void append_sanitised_utf8(std::string& out, std::string_view text);

}  // namespace veyra::url::detail
