#pragma once
// Errors of the url layer. Display texts live in url_errors.cpp.

#include <cstdint>
#include <string_view>

namespace veyra::url {

enum class PatternError : std::uint8_t {
  invalid_base_url,
  base_url_with_init,
  relative_without_base,
  invalid_character,
  unexpected_token,
  duplicate_group_name,
  invalid_regexp,
  invalid_protocol,
  invalid_username,
  invalid_password,
  invalid_hostname,
  invalid_port,
  invalid_pathname,
  invalid_search,
  invalid_hash,
  pattern_too_long,
};

inline constexpr std::uint8_t pattern_error_count = 16;

std::string_view to_text(PatternError error) noexcept;

}  // namespace veyra::url
