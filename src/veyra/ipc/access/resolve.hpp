#pragma once
// Resolution: manifests and capabilities become the allowed and denied tables.
// Capabilities limited to other platforms are left out.

#include "veyra/ipc/access/policy.hpp"
#include "veyra/ipc/access/policy_error.hpp"
#include "veyra/ipc/access/resolved_command.hpp"

#include <expected>
#include <span>
#include <string_view>

namespace veyra::acl {

// The platform names a capability may be limited to.
inline constexpr std::string_view kPlatformNames[] = {"linux", "macOS", "windows", "iOS", "android"};
// The platform this program is built for.
inline constexpr std::string_view kThisPlatform = "linux";

std::expected<ResolvedTables, PolicyError> resolve(const Manifests& manifests,
                                                   std::span<const Capability> capabilities,
                                                   std::string_view platform);

}  // namespace veyra::acl
