/*
 * Maps each kind of bridge answer to its pattern and fills the pattern's "{}" markers from left to
 * right with the values given.
 */
#include "veyra/ipc/bridge_text.hpp"

namespace veyra::ipc {

std::string_view fixed_text(BridgeText kind) noexcept {
  switch (kind) {
    case BridgeText::NotAllowed: return "Command {} not allowed by ACL";
    case BridgeText::PluginNotFound: return "plugin {} not found";
    case BridgeText::CommandNotFound: return "Command {} not found";
    case BridgeText::UnnamedArgument: return "command {} has an argument with no name with a non-optional value";
    case BridgeText::BytesPayload: return "command {} expected a value for key {} but the IPC call used a bytes payload";
    case BridgeText::MissingKey: return "command {} missing required key {}";
    case BridgeText::InvalidArgs: return "invalid args `{}` for command `{}`: {}";
    case BridgeText::StateNotManaged:
      return "state not managed for field `{}` on command `{}`. You must call `.manage()` before using this command";
    case BridgeText::InvalidChannel: return "invalid channel value `{}`, expected a string in the `__CHANNEL__:ID` format";
    case BridgeText::MissingChannelId: return "missing channel id header";
    case BridgeText::ChannelDataNotFound: return "data not found";
    case BridgeText::CommandThrew: return "unknown error";
  }
  // Reached only by a value outside the enumerators. Leaving `default` out of the switch lets the
  // compiler warn when a new kind has no text.
  return "{}";
}

std::string bridge_text(BridgeText kind, std::initializer_list<std::string_view> values) {
  const std::string_view pattern = fixed_text(kind);
  std::size_t size = pattern.size();
  // Markers are counted although they are replaced, so with no surplus values the sum is at least
  // the final length.
  for (const auto value : values) size += value.size();
  std::string out;
  out.reserve(size);
  const auto* next = values.begin();
  std::size_t start = 0;
  // The search runs over the pattern, never over the output, so a "{}" inside a value is left as
  // it is. A marker without a value is replaced by nothing, and surplus values are ignored.
  for (auto marker = pattern.find("{}"); marker != std::string_view::npos; marker = pattern.find("{}", start)) {
    out.append(pattern.substr(start, marker - start));
    if (next != values.end()) out.append(*next++);
    start = marker + 2;
  }
  out.append(pattern.substr(start));
  return out;
}

}  // namespace veyra::ipc
