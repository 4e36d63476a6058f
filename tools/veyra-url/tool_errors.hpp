#pragma once
// Errors of the veyra-url conformance tool. Display texts live in tool_errors.cpp.

#include <cstdint>
#include <string_view>

namespace veyra::url_tool {

enum class ToolError : std::uint8_t {
  not_json,
  not_an_object,
  missing_input,
  input_not_string,
  base_not_string,
  pattern_missing,
  pattern_wrong_type,
  component_not_string,
  options_wrong_type,
  label_missing,
};

inline constexpr std::uint8_t tool_error_count = 10;

std::string_view to_text(ToolError error) noexcept;

}  // namespace veyra::url_tool
