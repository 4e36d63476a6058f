/*
 * Looks an asset up under four keys in turn and prepares the first one found for sending.
 * get_asset and asset_size share lookup_path and candidate_keys, so they agree on which asset a
 * request means; a change to the fallbacks belongs in candidate_keys.
 */
#include "veyra/protocol/asset_resolver.hpp"

#include "veyra/core/log.hpp"
#include "veyra/protocol/asset_path.hpp"
#include "veyra/protocol/mime_type.hpp"
#include "veyra/url/utf8.hpp"

#include <array>

namespace veyra {
namespace {

constexpr std::string_view kLogTarget = "veyra::manager";

// Bytes that are not UTF-8 become U+FFFD; valid text is kept as it is, uncopied.
void make_text(std::vector<std::uint8_t>& bytes) {
  const std::string_view view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  if (url::detail::is_valid_utf8(view)) return;
  std::string text;
  url::detail::append_sanitised_utf8(text, view);
  bytes.assign(text.begin(), text.end());
}

// The keys a lookup path is tried under, in order.
std::array<std::string, 4> candidate_keys(const std::string& path) {
  // For "docs" the keys are "/docs", "/docs.html", "/docs/index.html" and "/index.html".
  return {asset_key(path), asset_key(path + ".html"), asset_key(path + "/index.html"), asset_key("index.html")};
}

}  // namespace

std::size_t asset_size(const EmbeddedAssets& assets, std::string_view request) {
  for (const auto& key : candidate_keys(lookup_path(request))) {
    if (const auto size = assets.size(key)) return *size;
  }
  return 0;
}

std::expected<Asset, AssetError> get_asset(const EmbeddedAssets& assets, const config::SecurityConfig& security,
                                           std::string_view request, const NonceSource& nonces) {
  const std::string path = lookup_path(request);
  const auto candidates = candidate_keys(path);
  for (std::size_t i = 0; i < candidates.size(); ++i) {
    const auto& key = candidates[i];
    auto bytes = assets.get(key);
    // Stops the search, since falling back would hide a damaged asset behind another page. Other
    // faults move on to the next key.
    if (!bytes && bytes.error() == AssetFault::Undecodable) {
      AssetError error{AssetError::Kind::Undecodable, key};
      log::error(kLogTarget, "{}", error.text());
      return std::unexpected(std::move(error));
    }
    if (!bytes) {
      // A miss on the last key has no fallback to report; the error after the loop covers it.
      if (i + 1 < candidates.size()) {
        constexpr std::array<std::string_view, 3> kFallbacks{".html", "/index.html", ""};
        if (i < 2) {
          log::debug(kLogTarget, "Asset `{}` not found; fallback to {}{}", path, path, kFallbacks[i]);
        } else {
          log::debug(kLogTarget, "Asset `{}` not found; fallback to index.html", path);
        }
      }
      continue;
    }
    Asset asset{std::move(*bytes), {}, {}};
    if (key.ends_with(".html")) {
      // Runs before process_csp so that it receives valid UTF-8. The hashes are fetched by the key
      // that matched, which may be a fallback page's.
      make_text(asset.bytes);
      auto csp = process_csp(asset.bytes, security, assets.csp_hashes(key), nonces);
      if (!csp) return std::unexpected(csp.error());
      asset.csp_header = std::move(*csp);
    }
    // Worked out last, from the final bytes and the requested path, not the matched key.
    asset.mime_type = mime_type_of(asset.bytes, path, "text/html");
    return asset;
  }
  AssetError error{AssetError::Kind::NotFound, path};
  log::error(kLogTarget, "{}", error.text());
  return std::unexpected(std::move(error));
}

}  // namespace veyra
