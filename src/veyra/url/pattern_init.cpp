/*
 * Builds the component values of a pattern, or of an input to match, from an init record and an
 * optional base URL. to_init copies the public record into the indexed Init, and process_init
 * starts from the defaults, lets the base URL fill components the init leaves open, then writes
 * the init's own values on top. For a pattern, base URL text is escaped and init values keep their
 * pattern syntax; for a url, init values are canonicalised. The protocol has to be settled before
 * hostname, port and pathname, whose canonical form depends on it.
 */
#include "veyra/url/pattern_canonical.hpp"
#include "veyra/url/pattern_component.hpp"
#include "veyra/url/url.hpp"
#include "veyra/url/url_pattern.hpp"

namespace veyra::url::detail {
namespace {

// A base URL holds literal text, so in a pattern its syntax characters are escaped: "/a+b" becomes
// "/a\+b".
std::string process_base_url_string(std::string_view input, InitType type) {
  if (type != InitType::pattern) return std::string(input);
  return escape_pattern_string(input);
}

// In a pattern, "\/x" and "{/x" count as absolute too, since an escaped or grouped slash still
// stands for a leading slash.
bool is_absolute_pathname(std::string_view input, InitType type) {
  if (input.empty()) return false;
  if (input[0] == '/') return true;
  if (type == InitType::url) return false;
  if (input.size() < 2) return false;
  return (input[0] == '\\' || input[0] == '{') && input[1] == '/';
}

}  // namespace

Init to_init(const UrlPatternInit& init) {
  Init out;
  out[Component::protocol] = init.protocol;
  out[Component::username] = init.username;
  out[Component::password] = init.password;
  out[Component::hostname] = init.hostname;
  out[Component::port] = init.port;
  out[Component::pathname] = init.pathname;
  out[Component::search] = init.search;
  out[Component::hash] = init.hash;
  out.base_url = init.base_url;
  return out;
}

Init process_init(const Init& init, InitType type, const Init& defaults) {
  using C = Component;
  Init result = defaults;
  result.base_url.reset();
  std::optional<Url> base;
  const auto has_any = [&init](std::initializer_list<C> components) {
    for (C c : components) {
      if (init.has(c)) return true;
    }
    return false;
  };
  if (init.base_url) {
    base = Url::parse(*init.base_url);
    if (!base) throw PatternFailure{PatternError::invalid_base_url};
    if (!init.has(C::protocol)) result[C::protocol] = process_base_url_string(base->scheme(), type);
    // In a pattern, credentials in the base URL are not inherited.
    if (type != InitType::pattern && !has_any({C::protocol, C::hostname, C::port, C::username})) {
      result[C::username] = process_base_url_string(base->username(), type);
    }
    if (type != InitType::pattern && !has_any({C::protocol, C::hostname, C::port, C::username, C::password})) {
      result[C::password] = process_base_url_string(base->password(), type);
    }
    if (!has_any({C::protocol, C::hostname})) result[C::hostname] = process_base_url_string(base->hostname(), type);
    if (!has_any({C::protocol, C::hostname, C::port})) result[C::port] = std::string(base->port());
    if (!has_any({C::protocol, C::hostname, C::port, C::pathname})) {
      result[C::pathname] = process_base_url_string(base->pathname(), type);
    }
    if (!has_any({C::protocol, C::hostname, C::port, C::pathname, C::search})) {
      result[C::search] = process_base_url_string(base->query().value_or(""), type);
    }
    if (!has_any({C::protocol, C::hostname, C::port, C::pathname, C::search, C::hash})) {
      result[C::hash] = process_base_url_string(base->fragment().value_or(""), type);
    }
  }
  const bool pattern = type == InitType::pattern;
  if (init.has(C::protocol)) {
    std::string_view value = *init[C::protocol];
    if (value.ends_with(':')) value.remove_suffix(1);
    result[C::protocol] = pattern ? std::string(value) : canonicalize_protocol(value);
  }
  if (init.has(C::username)) {
    result[C::username] = pattern ? *init[C::username] : canonicalize_username(*init[C::username]);
  }
  if (init.has(C::password)) {
    result[C::password] = pattern ? *init[C::password] : canonicalize_password(*init[C::password]);
  }
  // This view points into result's own protocol string, so that entry must not be reassigned
  // below. It may hold the init's value, the base URL's or the default.
  const std::optional<std::string_view> protocol =
      result.has(C::protocol) ? std::optional<std::string_view>(*result[C::protocol]) : std::nullopt;
  if (init.has(C::hostname)) {
    result[C::hostname] = pattern ? *init[C::hostname] : canonicalize_hostname_for(*init[C::hostname], protocol);
  }
  if (init.has(C::port)) {
    result[C::port] = pattern ? *init[C::port] : canonicalize_port_for(*init[C::port], protocol);
  }
  if (init.has(C::pathname)) {
    std::string pathname = *init[C::pathname];
    // A relative path replaces what follows the last slash of the base path: base "/a/b" and "c"
    // give "/a/c". An opaque base path has no such directory, so the value is then used as it is.
    if (base && !base->has_opaque_path() && !is_absolute_pathname(pathname, type)) {
      const std::string base_path = process_base_url_string(base->pathname(), type);
      const std::size_t slash = base_path.rfind('/');
      if (slash != std::string::npos) pathname = base_path.substr(0, slash + 1) + pathname;
    }
    if (!pattern) {
      // Same rule as in canonicalize_hostname_for: a missing or empty protocol is treated like a
      // special scheme.
      if (!protocol || protocol->empty() || is_special_scheme(*protocol)) {
        pathname = canonicalize_pathname(pathname);
      } else {
        pathname = canonicalize_opaque_pathname(pathname);
      }
    }
    result[C::pathname] = std::move(pathname);
  }
  if (init.has(C::search)) {
    std::string_view value = *init[C::search];
    if (value.starts_with('?')) value.remove_prefix(1);
    result[C::search] = pattern ? std::string(value) : canonicalize_search(value);
  }
  if (init.has(C::hash)) {
    std::string_view value = *init[C::hash];
    if (value.starts_with('#')) value.remove_prefix(1);
    result[C::hash] = pattern ? std::string(value) : canonicalize_hash(value);
  }
  return result;
}

}  // namespace veyra::url::detail
