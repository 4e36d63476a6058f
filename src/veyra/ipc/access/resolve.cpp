/*
 * Flattens capabilities into tables keyed by full command name. For each capability that applies
 * to the platform, it builds the contexts the capability covers, expands every permission entry
 * through Expander into grants, and writes one row per command and context into the allowed or
 * denied table. Scope values from the permission and from the entry are merged on the way, and go
 * either to a numbered command scope or to the plugin's global scope. The first error abandons the
 * whole result, so a caller never gets partly filled tables.
 */
#include "veyra/ipc/access/resolve.hpp"

#include <algorithm>
#include <set>
#include <utility>

namespace veyra::acl {
namespace {

constexpr std::string_view kCorePrefix = "core:";

// "core:window" -> "window"; other manifests are named as their plugin.
std::string_view plugin_of(std::string_view manifest) {
  return manifest.starts_with(kCorePrefix) ? manifest.substr(kCorePrefix.size()) : manifest;
}

// Both members refer to data held by the manifests, so a grant must not outlive them.
struct Grant {
  std::string_view manifest;
  const Permission* permission;
};

// Expands a permission identifier into the permissions it names, through
// permission sets, each permission once.
class Expander {
 public:
  explicit Expander(const Manifests& manifests) : manifests_(manifests) {}

  // The state is cleared on entry because a failed call returns with its sets still open and a
  // successful one moves grants_ away. Since seen_ starts empty too, two entries naming the same
  // permission each get their own grant, and so their own scope values.
  std::expected<std::vector<Grant>, PolicyError> expand(std::string_view identifier) {
    grants_.clear();
    seen_.clear();
    open_sets_.clear();
    if (auto failed = visit(identifier)) return std::unexpected(std::move(*failed));
    return std::move(grants_);
  }

 private:
  std::optional<PolicyError> visit(std::string_view identifier) {
    // The last colon is the divider because manifest names may contain one themselves:
    // "core:window:allow-title" splits into the manifest "core:window" and the name "allow-title".
    const std::size_t colon = identifier.rfind(':');
    if (colon == std::string_view::npos) return PolicyError{PolicyErrorKind::unknown_permission, std::string(identifier)};
    const auto manifest_it = manifests_.find(identifier.substr(0, colon));
    if (manifest_it == manifests_.end()) {
      return PolicyError{PolicyErrorKind::unknown_permission, std::string(identifier)};
    }
    const Manifest& manifest = manifest_it->second;
    const std::string_view name = identifier.substr(colon + 1);
    // Permissions are looked up before sets, so a permission hides a set of the same name.
    if (const auto it = manifest.permissions.find(name); it != manifest.permissions.end()) {
      // A permission reached again is skipped without an error and keeps its first position. The
      // grant refers to the manifest's own key, not to `identifier`, which may be a temporary text
      // of the calling visit.
      if (seen_.emplace(identifier).second) grants_.push_back({manifest_it->first, &it->second});
      return std::nullopt;
    }
    const PermissionSet* set = nullptr;
    if (const auto it = manifest.permission_sets.find(name); it != manifest.permission_sets.end()) {
      set = &it->second;
    } else if (name == "default" && manifest.default_set) {
      set = &*manifest.default_set;
    }
    if (set == nullptr) return PolicyError{PolicyErrorKind::unknown_permission, std::string(identifier)};
    const std::string key(identifier);
    // open_sets_ holds only the path from the requested identifier down to here. A set reached
    // through two separate branches is therefore walked twice, with seen_ dropping the repeats,
    // while a set that reaches itself, such as a:x to a:y to a:x, is a cycle. Without this check
    // such sets would recurse without end.
    if (std::ranges::find(open_sets_, key) != open_sets_.end()) return PolicyError{PolicyErrorKind::set_cycle, key};
    open_sets_.push_back(key);
    for (const std::string& member : set->permissions) {
      // Members of a set name permissions of the same manifest, or any
      // permission by its full identifier.
      const std::string full =
          member.find(':') == std::string::npos ? std::string(manifest_it->first) + ":" + member : member;
      if (auto failed = visit(full)) return failed;
    }
    open_sets_.pop_back();
    return std::nullopt;
  }

  const Manifests& manifests_;
  std::vector<Grant> grants_;
  std::set<std::string, std::less<>> seen_;
  std::vector<std::string> open_sets_;
};

// Rows with a scope id never count as equal, since dropping one would lose its scope values. The
// is_local comparison comes first, so `remote` is read only when neither row is local. Pattern
// lists are compared in order, so the same globs in another order make a separate row.
bool same_place(const ResolvedCommand& a, const ResolvedCommand& b) {
  const bool same_context = a.context.is_local() == b.context.is_local() &&
                            (a.context.is_local() || a.context.remote->source == b.context.remote->source);
  return same_context && a.windows == b.windows && a.webviews == b.webviews && !a.scope_id && !b.scope_id;
}

void add_entry(CommandTable& table, std::string key, ResolvedCommand entry) {
  std::vector<ResolvedCommand>& entries = table[std::move(key)];
  if (std::ranges::any_of(entries, [&](const ResolvedCommand& e) { return same_place(e, entry); })) return;
  entries.push_back(std::move(entry));
}

void append(std::vector<boost::json::value>& to, const std::vector<boost::json::value>& from) {
  to.insert(to.end(), from.begin(), from.end());
}

}  // namespace

std::string command_key(std::string_view plugin, std::string_view command) {
  std::string key;
  // 7 is the length of "plugin:" and 1 that of the bar: "window" and "title" give
  // "plugin:window|title".
  key.reserve(7 + plugin.size() + 1 + command.size());
  key.append("plugin:").append(plugin).append("|").append(command);
  return key;
}

std::expected<ResolvedTables, PolicyError> resolve(const Manifests& manifests,
                                                   std::span<const Capability> capabilities,
                                                   std::string_view platform) {
  ResolvedTables tables;
  Expander expander(manifests);
  // One counter serves all capabilities and both tables, so an id names one scope in the whole
  // result.
  std::uint64_t next_scope_id = 1;
  for (const Capability& capability : capabilities) {
    // Names are checked before the platform filter, so an unknown name is an error even in a
    // capability that would be skipped. The comparison is exact: "macos" is refused, "macOS" is
    // accepted.
    for (const std::string& name : capability.platforms) {
      if (std::ranges::find(kPlatformNames, name) == std::end(kPlatformNames)) {
        return std::unexpected(PolicyError{PolicyErrorKind::unknown_platform, name});
      }
    }
    // An empty list means every platform. A capability skipped here has neither its remote
    // patterns nor its permissions checked.
    if (!capability.platforms.empty() && std::ranges::find(capability.platforms, platform) == capability.platforms.end()) {
      continue;
    }
    // With `local` false and no remote URLs this stays empty and no command rows are added, yet
    // the permissions are still expanded, so an unknown identifier is still reported.
    std::vector<ExecutionContext> contexts;
    if (capability.local) contexts.push_back(ExecutionContext::local());
    for (const std::string& source : capability.remote_urls) {
      std::optional<url::UrlPattern> pattern = url::UrlPattern::create(source);
      if (!pattern) return std::unexpected(PolicyError{PolicyErrorKind::bad_remote_pattern, source});
      contexts.push_back(ExecutionContext{RemoteUrlPattern{source, std::move(*pattern)}});
    }
    for (const PermissionEntry& entry : capability.permissions) {
      auto grants = expander.expand(entry.identifier);
      if (!grants) return std::unexpected(std::move(grants.error()));
      for (const Grant& grant : *grants) {
        const Permission& permission = *grant.permission;
        const std::string_view plugin = plugin_of(grant.manifest);
        ResolvedScope scope;
        append(scope.allow, permission.scope_allow);
        append(scope.allow, entry.scope_allow);
        append(scope.deny, permission.scope_deny);
        append(scope.deny, entry.scope_deny);
        const bool scoped = !scope.allow.empty() || !scope.deny.empty();
        if (permission.allow.empty() && permission.deny.empty()) {
          // A permission of scope values alone applies to every command of its plugin.
          if (scoped) {
            // Values from several grants for the same plugin accumulate here, and repeats are
            // kept.
            ResolvedScope& global = tables.global_scopes[std::string(plugin)];
            append(global.allow, scope.allow);
            append(global.deny, scope.deny);
          }
          continue;
        }
        std::optional<std::uint64_t> scope_id;
        if (scoped) {
          // One id is shared by all rows of the grant: two commands in a local and one remote
          // context make four rows pointing at a single scope.
          scope_id = next_scope_id++;
          tables.command_scopes.emplace(*scope_id, std::move(scope));
        }
        const auto add_all = [&](CommandTable& table, const std::vector<std::string>& commands) {
          for (const std::string& command : commands) {
            for (const ExecutionContext& context : contexts) {
              add_entry(table, command_key(plugin, command),
                        ResolvedCommand{context, capability.windows, capability.webviews, scope_id});
            }
          }
        };
        add_all(tables.allowed, permission.allow);
        add_all(tables.denied, permission.deny);
      }
    }
  }
  return tables;
}

}  // namespace veyra::acl
