/*
 * Decides from fixed tables which entries let a command run, and looks up scopes by id or plugin.
 * resolve_access tries the denied entries first, then collects the indexes of the allowed entries
 * that fit. Only resolve_access takes the lock; the scope lookups read without it, which relies on
 * the tables staying unchanged after construction.
 */
#include "veyra/ipc/runtime_authority.hpp"

#include "veyra/url/glob.hpp"

#include <algorithm>

namespace veyra {
namespace {

bool any_glob(const std::vector<std::string>& patterns, std::string_view label) {
  return std::ranges::any_of(patterns, [label](const std::string& p) { return url::glob_match(p, label); });
}

}  // namespace

RuntimeAuthority::RuntimeAuthority() : RuntimeAuthority(acl::Manifests{}, acl::ResolvedTables{}) {}

RuntimeAuthority::RuntimeAuthority(acl::Manifests manifests, acl::ResolvedTables tables)
    : manifests_(std::move(manifests)),
      tables_(std::move(tables)),
      scope_state_(std::make_unique<std::map<std::uint64_t, StateManager>>()),
      mutex_(std::make_unique<std::mutex>()) {
  // One registry per command scope is made here and none later, so scope_state only has to find,
  // and its pointers stay put in the map's nodes.
  for (const auto& [id, scope] : tables_.command_scopes) scope_state_->try_emplace(id);
}

std::optional<ResolvedAccess> RuntimeAuthority::resolve_access(std::string_view command, std::string_view window,
                                                               std::string_view webview,
                                                               const acl::Origin& origin) const {
  std::lock_guard lock(*mutex_);
  if (const auto denied = tables_.denied.find(command); denied != tables_.denied.end()) {
    // A denied entry counts by origin alone: its windows and webviews are not looked at, and one
    // match refuses the command whatever the allowed table holds.
    for (const acl::ResolvedCommand& entry : denied->second) {
      if (origin.matches(entry.context)) return std::nullopt;
    }
  }
  const auto allowed = tables_.allowed.find(command);
  if (allowed == tables_.allowed.end()) return std::nullopt;
  const std::vector<acl::ResolvedCommand>& entries = allowed->second;
  ResolvedAccess access(entries.data());
  for (std::uint32_t i = 0; i < entries.size(); ++i) {
    const acl::ResolvedCommand& entry = entries[i];
    if (!origin.matches(entry.context)) continue;
    // Either match is enough: an entry with windows ["main"] admits any web view in window "main".
    // With both lists empty the entry is never kept.
    if (any_glob(entry.webviews, webview) || any_glob(entry.windows, window)) access.keep(i);
  }
  if (access.size() == 0) return std::nullopt;
  return access;
}

const acl::ResolvedScope* RuntimeAuthority::command_scope(std::uint64_t id) const noexcept {
  const auto it = tables_.command_scopes.find(id);
  return it == tables_.command_scopes.end() ? nullptr : &it->second;
}

const acl::ResolvedScope* RuntimeAuthority::global_scope(std::string_view plugin) const noexcept {
  const auto it = tables_.global_scopes.find(plugin);
  return it == tables_.global_scopes.end() ? nullptr : &it->second;
}

StateManager* RuntimeAuthority::scope_state(std::uint64_t id) const noexcept {
  const auto it = scope_state_->find(id);
  return it == scope_state_->end() ? nullptr : &it->second;
}

}  // namespace veyra
