#pragma once
// One request line of veyra-url in, one answer line out.

#include <string>
#include <string_view>

namespace veyra::url_tool {

enum class Mode { parse, pattern, glob };

// Answers one input line with one JSON object (without the newline).
std::string answer(Mode mode, std::string_view line);

}  // namespace veyra::url_tool
