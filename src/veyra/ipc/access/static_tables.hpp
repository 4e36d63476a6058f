#pragma once
// Resolved tables as constant data: the form the build's resolver writes as
// C++ source, turned into ResolvedTables once at start-up.

#include "veyra/ipc/access/resolved_command.hpp"

#include <cstdint>
#include <span>
#include <string_view>

namespace veyra::acl {

struct StaticCommand {
  std::string_view command;         // full command name
  std::string_view remote_pattern;  // empty: the local context
  std::span<const std::string_view> windows;
  std::span<const std::string_view> webviews;
  std::int64_t scope_id;  // -1: none
};

// Scope values as JSON array texts.
struct StaticScope {
  std::uint64_t id;
  std::string_view allow_json;
  std::string_view deny_json;
};

struct StaticGlobalScope {
  std::string_view plugin;
  std::string_view allow_json;
  std::string_view deny_json;
};

struct StaticTables {
  std::span<const StaticCommand> allowed;
  std::span<const StaticCommand> denied;
  std::span<const StaticScope> command_scopes;
  std::span<const StaticGlobalScope> global_scopes;
};

// Compiles the patterns and reads the scope values. Data the resolver wrote
// always converts; anything else stops the program (a broken build).
ResolvedTables to_resolved(const StaticTables& tables);

}  // namespace veyra::acl
