#include "veyra/protocol/compressed_asset_table.hpp"

#include <brotli/decode.h>

#include <algorithm>

namespace veyra {

std::expected<std::vector<std::uint8_t>, AssetFault> decode_brotli(std::span<const std::uint8_t> stream,
                                                                   std::size_t size) {
  std::vector<std::uint8_t> out(size);
  std::uint8_t none = 0;  // an empty asset still needs a place to write to
  std::size_t decoded = size;
  // One call into the final buffer: a stream longer than the recorded size
  // fails for want of room, a shorter one leaves `decoded` short.
  const auto result = BrotliDecoderDecompress(stream.size(), stream.data(), &decoded, size == 0 ? &none : out.data());
  if (result != BROTLI_DECODER_RESULT_SUCCESS || decoded != size) return std::unexpected(AssetFault::Undecodable);
  return out;
}

const CompressedAsset* CompressedAssetTable::find(std::string_view key) const {
  const auto it = std::ranges::lower_bound(assets_, key, {}, &CompressedAsset::key);
  return it != assets_.end() && it->key == key ? &*it : nullptr;
}

std::expected<std::vector<std::uint8_t>, AssetFault> CompressedAssetTable::get(std::string_view key) const {
  const auto* asset = find(key);
  if (!asset) return std::unexpected(AssetFault::Absent);
  return decode_brotli(asset->brotli, asset->size);
}

std::optional<std::size_t> CompressedAssetTable::size(std::string_view key) const {
  const auto* asset = find(key);
  if (!asset) return std::nullopt;
  return asset->size;
}

std::vector<CspHash> CompressedAssetTable::csp_hashes(std::string_view key) const {
  std::vector<CspHash> hashes(global_csp_hashes_.begin(), global_csp_hashes_.end());
  if (const auto* asset = find(key)) hashes.insert(hashes.end(), asset->csp_hashes.begin(), asset->csp_hashes.end());
  return hashes;
}

void CompressedAssetTable::for_each(
    const std::function<void(std::string_view, std::span<const std::uint8_t>)>& visit) const {
  for (const auto& asset : assets_) visit(asset.key, asset.brotli);
}

}  // namespace veyra
