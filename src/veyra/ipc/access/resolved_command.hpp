#pragma once
// The resolved access tables: what the build makes of manifests and
// capabilities, and what the runtime authority consults on every call.

#include "veyra/ipc/access/execution_context.hpp"

#include <boost/json/value.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace veyra::acl {

// One place where a command may run (or, in the denied table, is refused).
struct ResolvedCommand {
  ExecutionContext context;
  std::vector<std::string> windows;   // glob patterns over window labels
  std::vector<std::string> webviews;  // glob patterns over web view labels
  std::optional<std::uint64_t> scope_id;  // into the command scopes
};

// Scope values a command reads to narrow what it does.
struct ResolvedScope {
  std::vector<boost::json::value> allow;
  std::vector<boost::json::value> deny;
};

// Keyed by full command name: "plugin:", the plugin name, "|", the command name.
using CommandTable = std::map<std::string, std::vector<ResolvedCommand>, std::less<>>;

struct ResolvedTables {
  CommandTable allowed;
  CommandTable denied;
  std::map<std::uint64_t, ResolvedScope> command_scopes;
  std::map<std::string, ResolvedScope, std::less<>> global_scopes;  // by plugin name
};

// The full command name of a plugin command.
std::string command_key(std::string_view plugin, std::string_view command);

}  // namespace veyra::acl
