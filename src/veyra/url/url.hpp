#pragma once
// A parsed WHATWG URL: one serialised href plus the offsets of its components.
// Copying a Url copies one string; every accessor is a view into href().
// Thread-safety: a Url is a value; distinct objects may be used from any thread.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace veyra::url {

enum class HostKind : std::uint8_t { none, empty, domain, ipv4, ipv6, opaque };

enum class SchemeKind : std::uint8_t { other, http, https, ws, wss, ftp, file };

class Url {
 public:
  // Runs the basic URL parser on input, relative to base when given.
  // Returns nullopt where the parser answers failure.
  static std::optional<Url> parse(std::string_view input, const Url* base = nullptr);
  // Parses base first, then input against it; nullopt when either fails.
  static std::optional<Url> parse(std::string_view input, std::string_view base);

  std::string_view href() const noexcept { return href_; }
  std::string_view protocol() const noexcept { return slice(0, scheme_end_ + 1); }  // "https:"
  std::string_view scheme() const noexcept { return slice(0, scheme_end_); }        // "https"
  std::string_view username() const noexcept;
  std::string_view password() const noexcept;
  std::string_view host() const noexcept;      // hostname[:port]
  std::string_view hostname() const noexcept;  // IPv6 hosts keep their brackets
  std::string_view port() const noexcept;      // "" when absent or the scheme's default
  std::optional<std::uint16_t> port_number() const noexcept;
  std::string_view pathname() const noexcept;
  std::string_view search() const noexcept;  // "?query", or "" for a null or empty query
  std::string_view hash() const noexcept;    // "#fragment", or "" for a null or empty fragment
  std::optional<std::string_view> query() const noexcept;     // without "?"; nullopt when null
  std::optional<std::string_view> fragment() const noexcept;  // without "#"; nullopt when null
  std::string_view href_without_fragment() const noexcept;

  // Serialised origin: "scheme://host[:port]" for tuple origins, "null" for opaque ones.
  std::string origin() const;

  bool is_special() const noexcept { return scheme_kind_ != SchemeKind::other; }
  SchemeKind scheme_kind() const noexcept { return scheme_kind_; }
  HostKind host_kind() const noexcept { return host_kind_; }
  bool has_host() const noexcept { return host_kind_ != HostKind::none; }
  bool has_credentials() const noexcept { return host_start_ > username_end_; }
  bool has_opaque_path() const noexcept { return opaque_path_; }

  friend bool operator==(const Url& a, const Url& b) noexcept { return a.href_ == b.href_; }

 private:
  friend class UrlParser;
  Url() = default;

  std::string_view slice(std::uint32_t begin, std::uint32_t end) const noexcept {
    return std::string_view(href_).substr(begin, end - begin);
  }
  std::uint32_t path_end() const noexcept;

  // Layout of href_:
  //   scheme ":" ["//" [username [":" password] "@"] hostname [":" port]] ["/."] path
  //   ["?" query] ["#" fragment]
  // Without an authority, username_end_ == host_start_ == host_end_ == scheme_end_ + 1.
  static constexpr std::uint32_t npos = UINT32_MAX;
  std::string href_;
  std::uint32_t scheme_end_ = 0;    // index of ':'
  std::uint32_t username_end_ = 0;  // end of the username
  std::uint32_t host_start_ = 0;    // start of the hostname
  std::uint32_t host_end_ = 0;      // end of the hostname
  std::uint32_t path_start_ = 0;    // start of the pathname
  std::uint32_t query_start_ = npos;     // index of '?', npos for a null query
  std::uint32_t fragment_start_ = npos;  // index of '#', npos for a null fragment
  std::int32_t port_ = -1;          // -1 when null
  SchemeKind scheme_kind_ = SchemeKind::other;
  HostKind host_kind_ = HostKind::none;
  bool opaque_path_ = false;
};

// Decodes %XX escapes; the resulting bytes are read as UTF-8 and every invalid
// sequence becomes U+FFFD.
std::string percent_decode(std::string_view input);

// Percent-encodes like ECMAScript's encodeURIComponent: everything except
// A-Z a-z 0-9 - _ . ! ~ * ' ( ). Invalid UTF-8 is encoded as U+FFFD.
std::string encode_uri_component(std::string_view input);

}  // namespace veyra::url
