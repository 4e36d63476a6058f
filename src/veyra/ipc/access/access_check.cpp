/*
 * Asks the authority which entries match a call, then decides from the command, the origin and the
 * manifest flag whether their absence refuses it.
 */
#include "veyra/ipc/access/access_check.hpp"

#include "veyra/ipc/bridge_text.hpp"

namespace veyra::acl {

AccessCheck check_access(const RuntimeAuthority& authority, std::string_view command, std::string_view window,
                         std::string_view webview, const Origin& origin, bool app_has_manifest) {
  // Must come first: this command also starts with kPluginPrefix, so further down it would need
  // entries.
  if (command == kChannelFetchCommand) return {AccessVerdict::exempt, std::nullopt};
  std::optional<ResolvedAccess> entries = authority.resolve_access(command, window, webview, origin);
  const bool checked = command.starts_with(kPluginPrefix) || !origin.is_local() || app_has_manifest;
  AccessVerdict verdict = AccessVerdict::unchecked;
  // An unchecked call still returns whatever entries were found.
  if (checked) verdict = entries ? AccessVerdict::allowed : AccessVerdict::refused;
  return {verdict, std::move(entries)};
}

std::string refusal_text(std::string_view command) { return ipc::bridge_text(ipc::BridgeText::NotAllowed, {command}); }

}  // namespace veyra::acl
