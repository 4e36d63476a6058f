#pragma once
// The policy file: {"capabilities": [capability, ...]}, each capability
// {"identifier": text, "windows": [glob], "webviews": [glob] (optional),
// "local": bool, "remote": {"urls": [pattern]} (optional), "permissions":
// [identifier or {"identifier": text, "allow": [value], "deny": [value]}],
// "platforms": [name] (optional)}. The build's resolver and veyra-acl read it.

#include "veyra/ipc/access/policy.hpp"
#include "veyra/ipc/access/policy_error.hpp"
#include "veyra/ipc/access/resolved_command.hpp"

#include <expected>
#include <string_view>
#include <vector>

namespace veyra::acl {

std::expected<std::vector<Capability>, PolicyError> read_capabilities(std::string_view json_text);

// Reads the file's text and resolves it against `manifests` for `platform`.
std::expected<ResolvedTables, PolicyError> load_policy(std::string_view json_text, const Manifests& manifests,
                                                       std::string_view platform);

}  // namespace veyra::acl
