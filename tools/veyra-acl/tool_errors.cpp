/*
 * Builds the display text of a tool error; a missing "window" member reads "window" is missing,
 * quotes included.
 */
#include "tool_errors.hpp"

namespace veyra::acl_tool {

std::string ToolError::text() const {
  switch (kind) {
    case ToolErrorKind::not_json:
      return "the line is not valid JSON";
    case ToolErrorKind::not_an_object:
      return "the line is not a JSON object";
    case ToolErrorKind::member_missing:
      return "\"" + std::string(member) + "\" is missing";
    case ToolErrorKind::member_not_string:
      return "\"" + std::string(member) + "\" must be a string";
  }
  // Reached only if `kind` holds none of the enumerators.
  return "unknown error";
}

}  // namespace veyra::acl_tool
