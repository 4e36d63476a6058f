#pragma once
// Channels as pages see them: the argument that names one, and the scripts
// that deliver a message or the end. Small messages travel inside the script;
// larger ones wait in the channel data queue and the script makes the page
// fetch them over the scheme.

#include "veyra/ipc/invoke_body.hpp"

#include <boost/json/value.hpp>

#include <cstddef>
#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

namespace veyra::ipc {

inline constexpr std::string_view kChannelPrefix = "__CHANNEL__:";
// JSON up to this many bytes is delivered inside the script.
inline constexpr std::size_t kMaxInlineChannelJson = 8191;
// Raw bodies shorter than this are delivered inside the script.
inline constexpr std::size_t kInlineChannelRawLimit = 1024;
inline constexpr std::string_view kChannelIdHeader = "Veyra-Channel-Id";

// The channel id of an argument "__CHANNEL__:<u32>"; otherwise the text
// "invalid channel value `{}`, expected a string in the `__CHANNEL__:ID` format".
std::expected<std::uint32_t, std::string> parse_channel_argument(const boost::json::value& value);

// Whether `body` goes inside the script.
bool fits_inline(const InvokeResponseBody& body) noexcept;

// The script delivering message `index` inline.
std::string channel_message_script(std::uint32_t channel, std::uint64_t index, const InvokeResponseBody& body);
// The script making the page fetch message `index`, stored under `data_id`.
std::string channel_fetch_script(std::uint32_t channel, std::uint64_t index, std::uint32_t data_id);
// The script telling the page that the channel ended after `count` messages.
std::string channel_end_script(std::uint32_t channel, std::uint64_t count);

}  // namespace veyra::ipc
