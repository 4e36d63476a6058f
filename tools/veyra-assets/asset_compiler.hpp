#pragma once
// Turns asset files into the C++ source of a compressed asset table.

#include <cstdint>
#include <expected>
#include <string>
#include <vector>

namespace veyra::assets_tool {

struct SourceAsset {
  std::string key;                  // "/index.html"
  std::vector<std::uint8_t> bytes;  // the file as it is
};

// Compresses each asset (Brotli, the densest setting: the output depends on
// the input only), checks that the stream decodes back to the source, and
// writes the table: assets sorted by key, a function `function_name` in
// `name_space` that answers it. An error names the asset that failed.
std::expected<std::string, std::string> write_asset_table(std::vector<SourceAsset> assets,
                                                          const std::string& name_space,
                                                          const std::string& function_name);

}  // namespace veyra::assets_tool
