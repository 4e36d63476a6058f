/*
 * Expands the kCorePlugins table into one manifest per plugin, naming permissions through
 * permission_name so that definitions and default sets spell them alike. While it loops, it also
 * gathers each plugin's default set into a separate "core" manifest, added last.
 */
#include "veyra/ipc/access/core_manifests.hpp"

#include <span>

namespace veyra::acl {
namespace {

// Owns nothing: the names and arrays it views must outlive it.
struct CorePlugin {
  std::string_view name;
  std::span<const std::string_view> commands;
  std::span<const std::string_view> default_set;
};

#include "veyra/ipc/access/core_manifest_data.inc"

}  // namespace

std::string permission_name(std::string_view prefix, std::string_view command) {
  std::string name;
  name.reserve(prefix.size() + 1 + command.size());
  name.append(prefix).push_back('-');
  for (const char c : command) name.push_back(c == '_' ? '-' : c);
  return name;
}

Manifests core_manifests() {
  Manifests manifests;
  PermissionSet core_default{"default", {}};
  for (const CorePlugin& plugin : kCorePlugins) {
    Manifest manifest;
    for (const std::string_view command : plugin.commands) {
      Permission allow{permission_name("allow", command), {std::string(command)}, {}, {}, {}};
      Permission deny{permission_name("deny", command), {}, {std::string(command)}, {}, {}};
      // The key is copied before the permission is moved from, because a pair builds its first
      // member first. If two commands differ only in "_" and "-", the first one's entry stays.
      manifest.permissions.emplace(allow.identifier, std::move(allow));
      manifest.permissions.emplace(deny.identifier, std::move(deny));
    }
    PermissionSet defaults{"default", {}};
    for (const std::string_view command : plugin.default_set) {
      defaults.permissions.push_back(permission_name("allow", command));
    }
    manifest.default_set = std::move(defaults);
    // For a plugin named "window" the key is "core:window", and "core:default" gains
    // "core:window:default".
    const std::string key = "core:" + std::string(plugin.name);
    core_default.permissions.push_back(key + ":default");
    manifests.emplace(key, std::move(manifest));
  }
  Manifest core;
  core.default_set = std::move(core_default);
  manifests.emplace("core", std::move(core));
  return manifests;
}

}  // namespace veyra::acl
