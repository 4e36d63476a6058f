#pragma once
// The access authority: which pages may invoke which commands. Built once from
// resolved tables and never changed; one lock guards each lookup, which
// neither allocates (for up to ResolvedAccess::kInline kept entries) nor calls out.
// A default-constructed authority holds no entry, so every command is refused.

#include "veyra/core/state_manager.hpp"
#include "veyra/ipc/access/origin.hpp"
#include "veyra/ipc/access/policy.hpp"
#include "veyra/ipc/access/resolved_command.hpp"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <vector>

namespace veyra {

// The entries of one command that a call may use: views into the authority's
// tables, valid while the authority lives.
class ResolvedAccess {
 public:
  static constexpr std::size_t kInline = 6;

  std::size_t size() const noexcept { return count_; }
  const acl::ResolvedCommand& operator[](std::size_t i) const noexcept {
    return base_[i < kInline ? inline_[i] : spill_[i - kInline]];
  }

 private:
  friend class RuntimeAuthority;
  explicit ResolvedAccess(const acl::ResolvedCommand* base) : base_(base) {}
  void keep(std::uint32_t index) {
    if (count_ < kInline) {
      inline_[count_] = index;
    } else {
      spill_.push_back(index);
    }
    ++count_;
  }

  const acl::ResolvedCommand* base_;
  std::uint32_t count_ = 0;
  std::array<std::uint32_t, kInline> inline_{};
  std::vector<std::uint32_t> spill_;
};

class RuntimeAuthority {
 public:
  RuntimeAuthority();
  RuntimeAuthority(acl::Manifests manifests, acl::ResolvedTables tables);
  RuntimeAuthority(RuntimeAuthority&&) noexcept = default;
  RuntimeAuthority& operator=(RuntimeAuthority&&) noexcept = default;

  // any thread. The entries that let `command` run for this window, web view
  // and origin; nullopt when the call is not allowed.
  std::optional<ResolvedAccess> resolve_access(std::string_view command, std::string_view window,
                                               std::string_view webview, const acl::Origin& origin) const;

  const acl::CommandTable& allowed() const noexcept { return tables_.allowed; }
  const acl::CommandTable& denied() const noexcept { return tables_.denied; }
  const acl::Manifests& manifests() const noexcept { return manifests_; }
  // null when there is no such scope.
  const acl::ResolvedScope* command_scope(std::uint64_t id) const noexcept;
  const acl::ResolvedScope* global_scope(std::string_view plugin) const noexcept;
  // The registry where commands keep the deserialized values of one command
  // scope; null when there is no such scope.
  StateManager* scope_state(std::uint64_t id) const noexcept;

 private:
  acl::Manifests manifests_;
  acl::ResolvedTables tables_;
  std::unique_ptr<std::map<std::uint64_t, StateManager>> scope_state_;
  std::unique_ptr<std::mutex> mutex_;
};

}  // namespace veyra
