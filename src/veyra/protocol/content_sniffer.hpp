#pragma once
// Recognises a body's type from its leading bytes, the way browsers sniff an
// unknown type: only signatures of web types, so a script can never be typed
// as something a guess of a general file classifier would call it.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace veyra {

// any thread. The type the leading bytes show ("text/html", "image/png", ...),
// or nothing. Looks at no more than the first 512 bytes.
std::optional<std::string_view> sniff_web_type(std::span<const std::uint8_t> body);

}  // namespace veyra
