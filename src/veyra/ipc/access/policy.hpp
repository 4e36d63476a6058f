#pragma once
// The access policy as its authors write it: permissions and permission sets
// defined by each plugin's manifest, and capabilities that grant them to
// windows, web views and origins.

#include <boost/json/value.hpp>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace veyra::acl {

// Allows and denies commands of one plugin (command names without the plugin);
// may carry scope values.
struct Permission {
  std::string identifier;
  std::vector<std::string> allow;
  std::vector<std::string> deny;
  std::vector<boost::json::value> scope_allow;
  std::vector<boost::json::value> scope_deny;
};

// Names permissions or sets of the same manifest by their identifiers.
struct PermissionSet {
  std::string identifier;
  std::vector<std::string> permissions;
};

struct Manifest {
  std::optional<PermissionSet> default_set;  // identifier "default"
  std::map<std::string, Permission, std::less<>> permissions;
  std::map<std::string, PermissionSet, std::less<>> permission_sets;
};

// Manifests by the name permissions use for them: "core:window" for the core
// plugin "window", "my-plugin" for any other plugin, "core" for the set
// "core:default". Command keys drop the "core:".
using Manifests = std::map<std::string, Manifest, std::less<>>;

// A permission granted by a capability, optionally with scope values.
struct PermissionEntry {
  std::string identifier;  // "core:default", "core:window:allow-set-title", "my-plugin:default"
  std::vector<boost::json::value> scope_allow;
  std::vector<boost::json::value> scope_deny;
};

struct Capability {
  std::string identifier;
  std::vector<std::string> windows;   // label globs
  std::vector<std::string> webviews;  // label globs
  bool local = true;
  std::vector<std::string> remote_urls;  // URL patterns
  std::vector<PermissionEntry> permissions;
  std::vector<std::string> platforms;  // empty: every platform
};

}  // namespace veyra::acl
