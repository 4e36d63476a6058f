/*
 * Turns the raw value of one URL pattern component into the text a URL would hold, throwing
 * PatternFailure where the value does not fit. Depending on the component, this takes the URL
 * parser, the host code, a character check or plain percent-encoding. The one-argument
 * canonicalize functions have the shape of EncodingCallback, while the two _for variants also take
 * a protocol, because the scheme affects how a host or port is read. No state is kept between
 * calls.
 */
#include "veyra/url/pattern_canonical.hpp"

#include "veyra/url/host.hpp"
#include "veyra/url/pattern_parser.hpp"
#include "veyra/url/percent_encoding.hpp"
#include "veyra/url/url.hpp"
#include "veyra/url/url_parser.hpp"

namespace veyra::url::detail {
namespace {

// The URL parser drops tabs and newlines from any input it is given.
std::string without_tabs_and_newlines(std::string_view value) {
  std::string out;
  out.reserve(value.size());
  for (char c : value) {
    if (c != '\t' && c != '\n' && c != '\r') out.push_back(c);
  }
  return out;
}

std::string encoded(std::string_view value, EncodeSet set) {
  std::string out;
  append_percent_encoded(out, value, set);
  return out;
}

}  // namespace

bool is_special_scheme(std::string_view scheme) noexcept {
  return scheme_kind_of(scheme) != SchemeKind::other;
}

// Appending a fixed host makes the value a whole URL, so the parser itself judges and normalises
// the scheme: "HTTPS" comes back as "https". An empty value returns early, because a URL without a
// scheme would not parse.
std::string canonicalize_protocol(std::string_view value) {
  if (value.empty()) return {};
  std::string input(value);
  input.append("://dummy.test");
  const std::optional<Url> url = Url::parse(input);
  if (!url) throw PatternFailure{PatternError::invalid_protocol};
  return std::string(url->scheme());
}

std::string canonicalize_username(std::string_view value) { return encoded(value, EncodeSet::userinfo); }

std::string canonicalize_password(std::string_view value) { return encoded(value, EncodeSet::userinfo); }

std::string canonicalize_hostname(std::string_view value) { return canonicalize_hostname_for(value, std::nullopt); }

std::string canonicalize_hostname_for(std::string_view value, std::optional<std::string_view> protocol) {
  if (value.empty()) return {};
  // A missing or empty protocol counts as special, which makes a backslash end the host and an
  // empty host an error.
  const bool special = !protocol || protocol->empty() || is_special_scheme(*protocol);
  const std::string input = without_tabs_and_newlines(value);
  bool inside_brackets = false;
  std::size_t end = 0;
  for (; end < input.size(); ++end) {
    const char c = input[end];
    // Colons are accepted only between brackets, so "[::1]" gets through while "a:80" throws. The
    // scan stops at the first delimiter, so "a/b:c" yields "a".
    if (c == ':' && !inside_brackets) throw PatternFailure{PatternError::invalid_hostname};
    if (c == '/' || c == '?' || c == '#' || (special && c == '\\')) break;
    if (c == '[') inside_brackets = true;
    if (c == ']') inside_brackets = false;
  }
  const std::string_view buffer = std::string_view(input).substr(0, end);
  if (buffer.empty()) {
    if (special) throw PatternFailure{PatternError::invalid_hostname};
    return {};
  }
  std::string out;
  if (!append_host(out, buffer, !special)) throw PatternFailure{PatternError::invalid_hostname};
  return out;
}

std::string canonicalize_ipv6_hostname(std::string_view value) {
  std::string out;
  out.reserve(value.size());
  for (char c : value) {
    // Checks the characters but not the shape of the address, so a piece such as "[::AB" passes
    // and becomes "[::ab".
    if (hex_value(c) < 0 && c != '[' && c != ']' && c != ':') throw PatternFailure{PatternError::invalid_hostname};
    out.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c);
  }
  return out;
}

std::string canonicalize_port(std::string_view value) { return canonicalize_port_for(value, std::nullopt); }

std::string canonicalize_port_for(std::string_view value, std::optional<std::string_view> protocol) {
  if (value.empty()) return {};
  const std::string input = without_tabs_and_newlines(value);
  unsigned port = 0;
  std::size_t digits = 0;
  for (char c : input) {
    if (c < '0' || c > '9') break;
    port = port * 10 + static_cast<unsigned>(c - '0');
    // Testing after each digit keeps port at 655359 at most, so the arithmetic cannot overflow
    // however long the input is.
    if (port > 65535) throw PatternFailure{PatternError::invalid_port};
    ++digits;
  }
  if (digits == 0) throw PatternFailure{PatternError::invalid_port};
  // The comparison is numeric, so "0080" with protocol "http" counts as the default port and gives
  // an empty string.
  if (protocol && default_port(scheme_kind_of(*protocol)) == static_cast<int>(port)) return {};
  return std::to_string(port);
}

std::string canonicalize_pathname(std::string_view value) {
  if (value.empty()) return {};
  const bool leading_slash = value.front() == '/';
  // A relative value is parsed behind "/-", so that a leading ".." is not taken for a dot segment:
  // ".." goes in as "/-.." and the two added characters are cut off afterwards.
  std::string modified = leading_slash ? std::string() : std::string("/-");
  modified.append(without_tabs_and_newlines(value));
  std::string result = UrlParser::canonical_path(modified, false);
  if (!leading_slash) result.erase(0, std::min<std::size_t>(2, result.size()));
  return result;
}

std::string canonicalize_opaque_pathname(std::string_view value) {
  if (value.empty()) return {};
  return encoded(without_tabs_and_newlines(value), EncodeSet::c0_control);
}

std::string canonicalize_search(std::string_view value) {
  if (value.empty()) return {};
  return encoded(without_tabs_and_newlines(value), EncodeSet::query);
}

std::string canonicalize_hash(std::string_view value) {
  if (value.empty()) return {};
  return encoded(without_tabs_and_newlines(value), EncodeSet::fragment);
}

}  // namespace veyra::url::detail
