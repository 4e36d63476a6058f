#pragma once
// The texts the bridge itself answers a call with, whatever the command:
// dispatch's refusals, the argument reader's and the channels'. Their fixed
// texts are in bridge_text.cpp and nowhere else; "{}" in a text is filled, in
// order, with the values given. A command's own failures answer with their
// layer's texts instead.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace veyra::ipc {

enum class BridgeText : std::uint8_t {
  NotAllowed,           // the full command ("plugin:window|title")
  PluginNotFound,       // the plugin's name
  CommandNotFound,      // the command's name, without the plugin
  UnnamedArgument,      // the command
  BytesPayload,         // the command, the key
  MissingKey,           // the command, the key
  InvalidArgs,          // the key, the command, why the value did not read
  StateNotManaged,      // the argument, the command
  InvalidChannel,       // the value as the page sent it
  MissingChannelId,     // (no values)
  ChannelDataNotFound,  // (no values)
  CommandThrew,         // (no values) a command threw something that is not an exception
};
// One more than the last kind.
inline constexpr std::uint8_t kBridgeTextCount = static_cast<std::uint8_t>(BridgeText::CommandThrew) + 1;

// The fixed text of a kind, with its "{}" markers.
std::string_view fixed_text(BridgeText kind) noexcept;
// The text with its markers filled by `values`, in order.
std::string bridge_text(BridgeText kind, std::initializer_list<std::string_view> values = {});

}  // namespace veyra::ipc
