#pragma once
// The asset table the build generates: each asset stored Brotli-compressed
// with its decoded size and its page's CSP hashes, sorted by key.

#include "veyra/protocol/embedded_assets.hpp"

#include <cstddef>
#include <span>
#include <string_view>

namespace veyra {

struct CompressedAsset {
  std::string_view key;                   // normalised, "/index.html"
  std::span<const std::uint8_t> brotli;   // the stored stream
  std::size_t size;                       // the decoded size
  std::span<const CspHash> csp_hashes;    // the page's own
};

class CompressedAssetTable final : public EmbeddedAssets {
 public:
  // `assets` sorted by key (byte order), keys distinct; both spans are static data.
  CompressedAssetTable(std::span<const CompressedAsset> assets, std::span<const CspHash> global_csp_hashes)
      : assets_(assets), global_csp_hashes_(global_csp_hashes) {}

  std::expected<std::vector<std::uint8_t>, AssetFault> get(std::string_view key) const override;
  std::optional<std::size_t> size(std::string_view key) const override;
  std::vector<CspHash> csp_hashes(std::string_view key) const override;
  void for_each(const std::function<void(std::string_view, std::span<const std::uint8_t>)>& visit) const override;

 private:
  const CompressedAsset* find(std::string_view key) const;

  std::span<const CompressedAsset> assets_;
  std::span<const CspHash> global_csp_hashes_;
};

// any thread. Decodes a whole Brotli stream that must give exactly `size`
// bytes, into a buffer of that size.
std::expected<std::vector<std::uint8_t>, AssetFault> decode_brotli(std::span<const std::uint8_t> stream,
                                                                   std::size_t size);

}  // namespace veyra
