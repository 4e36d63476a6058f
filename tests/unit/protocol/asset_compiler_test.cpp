// The build-time asset compiler: deterministic output, checked streams.

#include "asset_compiler.hpp"

#include <gtest/gtest.h>

namespace veyra::assets_tool {
namespace {

std::vector<std::uint8_t> bytes(std::string_view text) { return {text.begin(), text.end()}; }

TEST(AssetCompiler, TheTableIsTheSameWhateverTheOrderOfTheFiles) {
  const std::vector<SourceAsset> one{{"/b.js", bytes("let b = 2;")}, {"/a.html", bytes("<p>a</p>")}};
  const std::vector<SourceAsset> other{one[1], one[0]};
  const auto first = write_asset_table(one, "product", "assets");
  ASSERT_TRUE(first) << first.error();
  EXPECT_EQ(first, write_asset_table(other, "product", "assets"));
  // Sorted by key, each with its decoded size.
  const auto a = first->find("{\"/a.html\", kAsset0, 8, {}}");
  const auto b = first->find("{\"/b.js\", kAsset1, 10, {}}");
  EXPECT_NE(a, std::string::npos);
  EXPECT_NE(b, std::string::npos);
  EXPECT_LT(a, b);
}

TEST(AssetCompiler, RefusesTwoAssetsUnderOneKey) {
  const auto table = write_asset_table({{"/a.js", bytes("1")}, {"/a.js", bytes("2")}}, "p", "assets");
  ASSERT_FALSE(table);
  EXPECT_EQ(table.error(), "/a.js: two assets under one key");
}

TEST(AssetCompiler, KeysAreWrittenAsSafeLiterals) {
  const auto table = write_asset_table({{"/a\"b\\c\n.js", bytes("")}}, "p", "assets");
  ASSERT_TRUE(table);
  EXPECT_NE(table->find("{\"/a\\042b\\134c\\012.js\", kAsset0, 0, {}}"), std::string::npos);
}

}  // namespace
}  // namespace veyra::assets_tool
