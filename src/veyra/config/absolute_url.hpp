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

// The URL when `text` parses as an absolute URL, otherwise nothing.
//
// Interim rule until the WHATWG parser is wired in: after trimming leading and
// trailing C0 controls and spaces, the text must start with a scheme (an
// ASCII letter, then letters, digits, "+", "-" or ".") followed by ":"; for
// "http" and "https" a non-empty host must follow "//". The scheme and the
// host of http(s) URLs are lower-cased and an empty path becomes "/"; the rest
// of the text is kept as it is.
std::optional<AbsoluteUrl> parse_absolute_url(std::string_view text);

}  // namespace veyra::config
