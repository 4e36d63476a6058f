/*
 * Finds an asset by walking the list, so the first of two equal keys answers; `get` copies the
 * bytes, while `for_each` passes views of them.
 */
#include "veyra/protocol/static_asset_table.hpp"

namespace veyra {

std::optional<std::vector<std::uint8_t>> StaticAssetTable::get(std::string_view key) const {
  for (const auto& asset : assets_) {
    if (asset.key == key) return std::vector<std::uint8_t>(asset.bytes.begin(), asset.bytes.end());
  }
  return std::nullopt;
}

void StaticAssetTable::for_each(
    const std::function<void(std::string_view, std::span<const std::uint8_t>)>& visit) const {
  for (const auto& asset : assets_) visit(asset.key, asset.bytes);
}

}  // namespace veyra
