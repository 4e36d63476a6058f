#pragma once
// The access decision for one call, as dispatch makes it before routing: the
// channel-data fetch is exempt and never looked up; application commands from
// local pages pass unchecked unless the application ships its own manifest;
// every other call needs entries from the authority.

#include "veyra/ipc/access/origin.hpp"
#include "veyra/ipc/runtime_authority.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace veyra::acl {

inline constexpr std::string_view kPluginPrefix = "plugin:";
inline constexpr std::string_view kChannelFetchCommand = "plugin:__VEYRA_CHANNEL__|fetch";

enum class AccessVerdict : std::uint8_t {
  exempt,     // the channel-data fetch
  unchecked,  // an application command from a local page
  allowed,
  refused,
};

struct AccessCheck {
  AccessVerdict verdict;
  std::optional<ResolvedAccess> entries;  // the authority's answer, when it was asked

  bool passes() const noexcept { return verdict != AccessVerdict::refused; }
};

AccessCheck check_access(const RuntimeAuthority& authority, std::string_view command, std::string_view window,
                         std::string_view webview, const Origin& origin, bool app_has_manifest = false);

// What a refused call answers: "Command {} not allowed by ACL" with the full command.
std::string refusal_text(std::string_view command);

}  // namespace veyra::acl
