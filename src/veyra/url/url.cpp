/*
 * Answers questions about a parsed URL by cutting slices out of its single href string at the
 * stored offsets. Nothing is parsed again, except that origin() parses the path of a blob URL. The
 * returned views point into the Url's own string, so they last no longer than that string stays
 * unchanged.
 */
#include "veyra/url/url.hpp"

#include "veyra/url/url_parser.hpp"

namespace veyra::url {

std::optional<Url> Url::parse(std::string_view input, const Url* base) {
  return UrlParser::parse(input, base);
}

std::optional<Url> Url::parse(std::string_view input, std::string_view base) {
  // The local base has to live until the second parse returns, as the parser reads it through a
  // pointer.
  const std::optional<Url> parsed_base = UrlParser::parse(base, nullptr);
  if (!parsed_base) return std::nullopt;
  return UrlParser::parse(input, &*parsed_base);
}

std::uint32_t Url::path_end() const noexcept {
  if (query_start_ != npos) return query_start_;
  if (fragment_start_ != npos) return fragment_start_;
  return static_cast<std::uint32_t>(href_.size());
}

std::string_view Url::username() const noexcept {
  return has_credentials() ? slice(scheme_end_ + 3, username_end_) : std::string_view();
}

std::string_view Url::password() const noexcept {
  if (!has_credentials() || href_[username_end_] != ':') return {};
  return slice(username_end_ + 1, host_start_ - 1);
}

std::string_view Url::host() const noexcept {
  if (!has_host()) return {};
  // With a port the path follows it directly, so path_start_ also ends the port.
  return slice(host_start_, port_ >= 0 ? path_start_ : host_end_);
}

std::string_view Url::hostname() const noexcept { return slice(host_start_, host_end_); }

std::string_view Url::port() const noexcept {
  return port_ >= 0 ? slice(host_end_ + 1, path_start_) : std::string_view();
}

std::optional<std::uint16_t> Url::port_number() const noexcept {
  if (port_ < 0) return std::nullopt;
  return static_cast<std::uint16_t>(port_);
}

std::string_view Url::pathname() const noexcept { return slice(path_start_, path_end()); }

std::optional<std::string_view> Url::query() const noexcept {
  if (query_start_ == npos) return std::nullopt;
  const std::uint32_t end = fragment_start_ != npos ? fragment_start_ : static_cast<std::uint32_t>(href_.size());
  return slice(query_start_ + 1, end);
}

std::optional<std::string_view> Url::fragment() const noexcept {
  if (fragment_start_ == npos) return std::nullopt;
  return slice(fragment_start_ + 1, static_cast<std::uint32_t>(href_.size()));
}

std::string_view Url::search() const noexcept {
  const std::optional<std::string_view> q = query();
  if (!q || q->empty()) return {};
  // Steps back one character to take in the "?", which sits just before the query in href_.
  return std::string_view(q->data() - 1, q->size() + 1);
}

std::string_view Url::hash() const noexcept {
  const std::optional<std::string_view> f = fragment();
  if (!f || f->empty()) return {};
  return std::string_view(f->data() - 1, f->size() + 1);
}

std::string_view Url::href_without_fragment() const noexcept {
  return fragment_start_ == npos ? std::string_view(href_) : slice(0, fragment_start_);
}

std::string Url::origin() const {
  switch (scheme_kind_) {
    case SchemeKind::http:
    case SchemeKind::https:
    case SchemeKind::ws:
    case SchemeKind::wss:
    case SchemeKind::ftp: {
      std::string out(protocol());
      out.append("//");
      out.append(host());
      return out;
    }
    case SchemeKind::file:
      return "null";
    case SchemeKind::other:
      break;
  }
  if (scheme() == "blob") {
    // The origin of a blob URL is that of the URL in its path, for http(s) only.
    const std::optional<Url> inner = UrlParser::parse(pathname(), nullptr);
    if (inner && (inner->scheme_kind_ == SchemeKind::http || inner->scheme_kind_ == SchemeKind::https)) {
      return inner->origin();
    }
  }
  return "null";
}

}  // namespace veyra::url
