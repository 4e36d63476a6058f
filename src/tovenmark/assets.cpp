/*
 * Builds an asset table with a single entry, "/index.html", whose span points at the bytes of
 * kIndexHtml; nothing is copied in this function.
 */
#include "tovenmark/assets/index.html.hpp"
#include "tovenmark/context.hpp"
#include "veyra/protocol/static_asset_table.hpp"

#include <span>

namespace tovenmark {

std::unique_ptr<veyra::EmbeddedAssets> assets() {
  const std::span<const std::uint8_t> index(reinterpret_cast<const std::uint8_t*>(kIndexHtml.data()),
                                            kIndexHtml.size());
  return std::make_unique<veyra::StaticAssetTable>(std::vector<veyra::StaticAsset>{{"/index.html", index}});
}

}  // namespace tovenmark
