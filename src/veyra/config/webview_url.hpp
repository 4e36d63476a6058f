#pragma once
// The address a web view starts at: an external http(s) URL, a path served by
// the application's own scheme, or a URL of any other scheme.

#include "veyra/config/config_error.hpp"

#include <boost/json/value.hpp>

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

namespace veyra::config {

struct WebviewUrl {
  enum class Kind : std::uint8_t {
    External,        // an absolute http or https URL; `text` is its href
    App,             // a path relative to the application's scheme; `text` is the path
    CustomProtocol,  // an absolute URL of any other scheme; `text` is its href
  };

  Kind kind = Kind::App;
  std::string text = "index.html";

  // A path served by the application's scheme.
  static WebviewUrl app(std::string path);

  // Classifies `text`: an absolute http(s) URL is External, an absolute URL of
  // another scheme CustomProtocol, anything else an App path.
  static WebviewUrl from_text(std::string_view text);

  friend bool operator==(const WebviewUrl&, const WebviewUrl&) = default;
};

// A JSON text read by WebviewUrl::from_text; any other JSON type is the
// WebviewUrlNoVariant error.
std::expected<WebviewUrl, ConfigError> read_webview_url(const boost::json::value& v);
// The href or the path, as a JSON text.
boost::json::value to_json(const WebviewUrl& url);

}  // namespace veyra::config
