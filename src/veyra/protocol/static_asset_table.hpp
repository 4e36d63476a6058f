#pragma once
// An asset table over constant data: each key maps to the asset's bytes as the
// program holds them.

#include "veyra/protocol/embedded_assets.hpp"

#include <span>
#include <string_view>
#include <vector>

namespace veyra {

struct StaticAsset {
  std::string_view key;  // normalised, "/index.html"
  std::span<const std::uint8_t> bytes;
};

class StaticAssetTable final : public EmbeddedAssets {
 public:
  explicit StaticAssetTable(std::vector<StaticAsset> assets) : assets_(std::move(assets)) {}

  std::optional<std::vector<std::uint8_t>> get(std::string_view key) const override;
  std::vector<CspHash> csp_hashes(std::string_view) const override { return {}; }
  void for_each(const std::function<void(std::string_view, std::span<const std::uint8_t>)>& visit) const override;

 private:
  std::vector<StaticAsset> assets_;
};

}  // namespace veyra
