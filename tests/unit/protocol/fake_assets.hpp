#pragma once
// An asset table held in memory for tests: each key maps to its bytes, or to
// data that does not decode.

#include "veyra/protocol/embedded_assets.hpp"

#include <map>
#include <optional>
#include <string>

namespace veyra::test {

class FakeAssets final : public EmbeddedAssets {
 public:
  // nullopt: stored data that does not decode.
  std::map<std::string, std::optional<std::string>, std::less<>> assets;
  std::vector<CspHash> global_hashes;

  std::expected<std::vector<std::uint8_t>, AssetFault> get(std::string_view key) const override {
    const auto it = assets.find(key);
    if (it == assets.end()) return std::unexpected(AssetFault::Absent);
    if (!it->second) return std::unexpected(AssetFault::Undecodable);
    return std::vector<std::uint8_t>(it->second->begin(), it->second->end());
  }
  std::optional<std::size_t> size(std::string_view key) const override {
    const auto it = assets.find(key);
    if (it == assets.end()) return std::nullopt;
    return it->second ? it->second->size() : 0;
  }
  std::vector<CspHash> csp_hashes(std::string_view) const override { return global_hashes; }
  void for_each(const std::function<void(std::string_view, std::span<const std::uint8_t>)>&) const override {}
};

inline std::string text_of(const std::vector<std::uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

}  // namespace veyra::test
