#pragma once
// The manifests of the core plugins, from their command lists by the naming
// rule: for each command "allow-" and "deny-" plus the command name with "_"
// turned into "-"; each plugin's "default" set lists "allow-" permissions, and
// the set "core:default" includes every core plugin's default set.

#include "veyra/ipc/access/policy.hpp"

#include <string>
#include <string_view>

namespace veyra::acl {

// "set_as_app_menu" -> "allow-set-as-app-menu" (or "deny-...").
std::string permission_name(std::string_view prefix, std::string_view command);

// Keyed "core:app", "core:window", ... and "core" (which holds only "default").
Manifests core_manifests();

}  // namespace veyra::acl
