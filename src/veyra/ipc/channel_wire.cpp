/*
 * Reads channel ids from call arguments and writes the scripts that carry messages to the page.
 * fits_inline decides between channel_message_script and channel_fetch_script; the builders do not
 * check sizes themselves, so callers must ask first.
 */
#include "veyra/ipc/channel_wire.hpp"

#include "veyra/ipc/bridge_text.hpp"
#include "veyra/ipc/format_callback.hpp"
#include "veyra/ipc/header_map.hpp"

#include <boost/json/serialize.hpp>
#include <fmt/format.h>

namespace veyra::ipc {

std::expected<std::uint32_t, std::string> parse_channel_argument(const boost::json::value& value) {
  // "__CHANNEL__:7" gives 7. A value that is not a string, lacks the prefix or has no valid number
  // after it falls through to the error.
  if (const auto* text = value.if_string(); text != nullptr && text->subview().starts_with(kChannelPrefix)) {
    if (auto id = parse_u32_decimal(text->subview().substr(kChannelPrefix.size()))) return *id;
  }
  // A string is shown without JSON quotes, anything else as its JSON text.
  const std::string shown = value.is_string() ? std::string(value.get_string()) : boost::json::serialize(value);
  return std::unexpected(bridge_text(BridgeText::InvalidChannel, {shown}));
}

bool fits_inline(const InvokeResponseBody& body) noexcept {
  // The JSON limit is inclusive and the raw one exclusive: 8191 bytes of JSON fit, but of raw
  // bodies 1023 bytes fit and 1024 do not.
  if (const auto* json = std::get_if<JsonText>(&body)) return json->size() <= kMaxInlineChannelJson;
  return std::get<Bytes>(body).size() < kInlineChannelRawLimit;
}

std::string channel_message_script(std::uint32_t channel, std::uint64_t index, const InvokeResponseBody& body) {
  if (const auto* json = std::get_if<JsonText>(&body)) {
    // The JSON is pasted in as a script expression without escaping, so it must already be valid
    // JSON. Doubled braces are fmt's way of writing one.
    return fmt::format("window.__VEYRA_INTERNALS__.runCallback({}, {{ message: {}, index: {} }})", channel,
                       json->str(), index);
  }
  return fmt::format("window.__VEYRA_INTERNALS__.runCallback({}, {{ message: new Uint8Array({}).buffer, index: {} }})",
                     channel, byte_array_json(std::get<Bytes>(body)), index);
}

std::string channel_fetch_script(std::uint32_t channel, std::uint64_t index, std::uint32_t data_id) {
  // Fetches may finish in a different order than they started, so the index travels with each
  // response.
  return fmt::format(
      "window.__VEYRA_INTERNALS__.invoke('plugin:__VEYRA_CHANNEL__|fetch', null, {{ headers: {{ 'Veyra-Channel-Id': "
      "'{}' }} }}).then((response) => window.__VEYRA_INTERNALS__.runCallback({}, {{ message: response, index: {} }}))"
      ".catch(console.error)",
      data_id, channel, index);
}

std::string channel_end_script(std::uint32_t channel, std::uint64_t count) {
  return fmt::format("window.__VEYRA_INTERNALS__.runCallback({}, {{ end: true, index: {} }})", channel, count);
}

}  // namespace veyra::ipc
