/*
 * Turns a request URI into the key an asset is stored under, and a web view's URL into its origin.
 * The steps run in order: request_path takes the path out of the URI, lookup_path decodes it, and
 * asset_key adds the leading slash. A rejected URI yields an empty path, which lookup_path turns
 * into "index.html".
 */
#include "veyra/protocol/asset_path.hpp"

#include "veyra/url/percent_encoding.hpp"
#include "veyra/url/url.hpp"
#include "veyra/url/utf8.hpp"

namespace veyra {

std::string request_path(std::string_view uri) {
  const auto cut = uri.substr(0, uri.find_first_of("?#"));
  const auto parsed = url::Url::parse(cut);
  if (!parsed || parsed->scheme() != "veyra" || parsed->host() != "localhost" || parsed->has_credentials()) return {};
  // The parser accepted "veyra://localhost" in some spelling: the path is
  // whatever follows the authority in the text as it came.
  const auto authority = cut.find("//");
  if (authority == std::string_view::npos) return {};
  const auto path = cut.find('/', authority + 2);
  return path == std::string_view::npos ? std::string() : std::string(cut.substr(path));
}

std::string lookup_path(std::string_view path) {
  // Trimmed before decoding, so an encoded final slash survives: "/a%2F" becomes "a/", while "/a/"
  // becomes "a".
  if (path.ends_with('/')) path.remove_suffix(1);
  std::string bytes;
  url::detail::append_percent_decoded_bytes(bytes, path);
  std::string text;
  if (url::detail::is_valid_utf8(bytes)) {
    text = std::move(bytes);
  } else {
    url::detail::append_sanitised_utf8(text, bytes);
  }
  // Both "" and "/" arrive here empty.
  if (text.empty()) return "index.html";
  if (text.starts_with('/')) text.erase(0, 1);
  return text;
}

std::string asset_key(std::string_view path) {
  if (path.starts_with('/')) return std::string(path);
  std::string key = "/";
  key += path;
  return key;
}

std::string webview_origin(std::string_view url_text) {
  const auto parsed = url::Url::parse(url_text);
  if (!parsed || parsed->hostname().empty()) return "null";
  std::string origin(parsed->scheme());
  origin += "://";
  origin += parsed->host();
  return origin;
}

}  // namespace veyra
