#pragma once
// Errors of malformed request lines. Display texts live in tool_errors.cpp.

#include <cstdint>
#include <string>
#include <string_view>

namespace veyra::acl_tool {

enum class ToolErrorKind : std::uint8_t { not_json, not_an_object, member_missing, member_not_string };

struct ToolError {
  ToolErrorKind kind;
  std::string_view member;  // for member_missing and member_not_string

  std::string text() const;
};

}  // namespace veyra::acl_tool
