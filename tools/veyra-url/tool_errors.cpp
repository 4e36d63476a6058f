/*
 * Maps each error of the URL tool to a fixed text.
 */
#include "tool_errors.hpp"

namespace veyra::url_tool {

// The views refer to string literals, so they stay valid for the whole run; Failure in
// requests.cpp depends on that.
std::string_view to_text(ToolError error) noexcept {
  switch (error) {
    case ToolError::not_json:
      return "the line is not valid JSON";
    case ToolError::not_an_object:
      return "the line is not a JSON object";
    case ToolError::missing_input:
      return "\"input\" is missing";
    case ToolError::input_not_string:
      return "\"input\" must be a string";
    case ToolError::base_not_string:
      return "\"base\" must be a string or null";
    case ToolError::pattern_missing:
      return "\"pattern\" is missing";
    // Names both members because pattern_input reports it for either key.
    case ToolError::pattern_wrong_type:
      return "\"pattern\" and \"input\" must be strings or objects";
    case ToolError::component_not_string:
      return "components, \"baseURL\" and \"inputBaseURL\" must be strings";
    case ToolError::options_wrong_type:
      return "\"options\" must be an object with a boolean \"ignoreCase\"";
    case ToolError::label_missing:
      return "\"pattern\" and \"label\" must be strings";
  }
  // Reached only for a value outside the enumerators.
  return "unknown error";
}

}  // namespace veyra::url_tool
