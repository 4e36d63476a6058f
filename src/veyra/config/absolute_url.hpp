#pragma once
// The one place where configuration asks "is this text an absolute URL, and
// of which scheme". Everything else in this folder goes through
// parse_absolute_url, so changing how URLs are parsed changes only this file
// and absolute_url.cpp.

#include <optional>
#include <string>
#include <string_view>

namespace veyra::config {

struct AbsoluteUrl {
  std::string scheme{};  // lower case, without the ":"
  std::string href{};  // the serialised URL

  friend bool operator==(const AbsoluteUrl&, const AbsoluteUrl&) = default;
};

// The URL when `text` parses, without a base, as a WHATWG URL (url/url.hpp);
// otherwise nothing. `href` is the parser's serialisation: leading and trailing
// C0 controls and spaces trimmed, scheme and host lower-cased, a default port
// dropped, the path normalised ("https://A.example:443" gives "https://a.example/").
std::optional<AbsoluteUrl> parse_absolute_url(std::string_view text);

}  // namespace veyra::config
