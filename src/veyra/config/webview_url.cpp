/*
 * Sorts a start address into its kind by trying parse_absolute_url first; text it refuses becomes
 * an App path, so from_text has no error case. Reading JSON adds only the check for a string.
 */
#include "veyra/config/webview_url.hpp"

#include "veyra/config/absolute_url.hpp"

namespace veyra::config {

WebviewUrl WebviewUrl::app(std::string path) { return WebviewUrl{Kind::App, std::move(path)}; }

WebviewUrl WebviewUrl::from_text(std::string_view text) {
  if (auto url = parse_absolute_url(text)) {
    const Kind kind = (url->scheme == "https" || url->scheme == "http") ? Kind::External : Kind::CustomProtocol;
    return WebviewUrl{kind, std::move(url->href)};
  }
  return app(std::string(text));
}

std::expected<WebviewUrl, ConfigError> read_webview_url(const boost::json::value& v) {
  if (const auto* s = v.if_string()) return WebviewUrl::from_text(std::string_view(*s));
  return std::unexpected(make_error(ConfigErrorKind::WebviewUrlNoVariant));
}

// The kind is not written; reading the text classifies it again.
boost::json::value to_json(const WebviewUrl& url) { return boost::json::string(url.text); }

}  // namespace veyra::config
