#pragma once
// One request line of `veyra-acl check` in, one answer line out.
//   in:  {"command": text, "window": text, "webview": text, "origin": serialized origin}
//   out: {"origin":"local"|"remote","allowed":bool,"answer":null|refusal text}
//        or {"error": text} for a malformed line.

#include "veyra/ipc/runtime_authority.hpp"

#include <string>
#include <string_view>

namespace veyra::acl_tool {

// Answers one input line with one compact JSON object (without the newline).
std::string answer(const RuntimeAuthority& authority, std::string_view line);

}  // namespace veyra::acl_tool
