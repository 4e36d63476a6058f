#pragma once
// Finds the asset a request path names, with the fallbacks to pages, and
// prepares it to be sent: decoded, its CSP processed, its type known.

#include "veyra/config/security_config.hpp"
#include "veyra/protocol/asset_error.hpp"
#include "veyra/protocol/csp_nonces.hpp"
#include "veyra/protocol/embedded_assets.hpp"

#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace veyra {

struct Asset {
  std::vector<std::uint8_t> bytes;  // the body to send
  std::string mime_type;
  std::optional<std::string> csp_header;
};

// any thread. Looks up `path` (a request path), then the path with ".html",
// with "/index.html", then "index.html", logging each fallback at debug level
// under "veyra::manager". An asset whose data does not decode is an error,
// not a reason to fall back. An HTML asset (its key ends in ".html") becomes
// UTF-8 text and gets its CSP processed.
std::expected<Asset, AssetError> get_asset(const EmbeddedAssets& assets, const config::SecurityConfig& security,
                                           std::string_view path, const NonceSource& nonces);

// any thread. The size of the asset `get_asset` would send for `path`, found
// by the same fallbacks without decoding or logging; 0 when there is none.
std::size_t asset_size(const EmbeddedAssets& assets, std::string_view path);

}  // namespace veyra
