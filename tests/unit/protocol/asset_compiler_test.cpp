// The build-time asset compiler: deterministic output, checked streams.

#include "asset_compiler.hpp"
#include "inline_hashes.hpp"

#include <gtest/gtest.h>

namespace veyra::assets_tool {
namespace {

// Feeds small in-memory files to write_asset_table and searches the C++ text it returns for exact
// rows. A row holds the key, the name of the data array, the decoded size and the hashes, so a
// change in the spacing or naming of the output breaks these tests. inline_hashes is also tested
// alone, since its results fill the hash arrays that page rows refer to.
std::vector<std::uint8_t> bytes(std::string_view text) { return {text.begin(), text.end()}; }

TEST(AssetCompiler, TheTableIsTheSameWhateverTheOrderOfTheFiles) {
  const std::vector<SourceAsset> one{{"/b.js", bytes("let b = 2;")}, {"/a.html", bytes("<p>a</p>")}};
  const std::vector<SourceAsset> other{one[1], one[0]};
  const auto first = write_asset_table(one, "product", "assets");
  ASSERT_TRUE(first) << first.error();
  // Compares the whole results, so the numbering of the arrays and their data must not depend on
  // the input order either.
  EXPECT_EQ(first, write_asset_table(other, "product", "assets"));
  // Sorted by key, each with its decoded size.
  const auto a = first->find("{\"/a.html\", kAsset0, 8, {}}");
  // The size counts source bytes: "let b = 2;" has 10.
  const auto b = first->find("{\"/b.js\", kAsset1, 10, {}}");
  EXPECT_NE(a, std::string::npos);
  EXPECT_NE(b, std::string::npos);
  EXPECT_LT(a, b);
}

TEST(AssetCompiler, RefusesTwoAssetsUnderOneKey) {
  // The contents differ on purpose: neither file may silently win.
  const auto table = write_asset_table({{"/a.js", bytes("1")}, {"/a.js", bytes("2")}}, "p", "assets");
  ASSERT_FALSE(table);
  EXPECT_EQ(table.error(), "/a.js: two assets under one key");
}

TEST(AssetCompiler, KeysAreWrittenAsSafeLiterals) {
  const auto table = write_asset_table({{"/a\"b\\c\n.js", bytes("")}}, "p", "assets");
  ASSERT_TRUE(table);
  // Octal escapes end after three digits, so the "c" behind the backslash stays a letter; after
  // the hex form \x5c it would be read as one more digit. The empty file still gets an array name,
  // with size 0.
  EXPECT_NE(table->find("{\"/a\\042b\\134c\\012.js\", kAsset0, 0, {}}"), std::string::npos);
}

TEST(AssetCompiler, HashesEveryInlineScriptAndStyleOfAPageAndNothingElse) {
  using enum InlineHash::Kind;
  const std::string_view page =
      "<!doctype html><SCRIPT type=\"module\">alert('Hello, world.');</script >"
      "<script src=\"a.js\"></script><script data-x='a > src'></script>"
      "<!-- <script>commented()</script> --><style media=\"all\">p{color:red}</STYLE>"
      "<scripts>no</scripts><p style=\"color:blue\">attribute styles are not elements</p>";
  const auto hashes = inline_hashes(page);
  // Three of the elements count: the first script, the empty one and the style. The script with a
  // real src, the commented one, <scripts> and the style attribute do not.
  ASSERT_EQ(hashes.size(), 3u);
  EXPECT_EQ(hashes[0].kind, Script);
  EXPECT_EQ(hashes[0].source, "'sha256-qznLcsROx4GACP2dm0UCKCzCG+HiZ1guq6ZZDob/Tng='");
  EXPECT_EQ(hashes[1].kind, Script);  // empty, its src-like text is inside a quoted value
  EXPECT_EQ(hashes[1].source, "'sha256-47DEQpj8HBSa+/TImW+5JCeuQeRkm5NMpJWZG3hSuFU='");
  EXPECT_EQ(hashes[2].kind, Style);
  EXPECT_EQ(hashes[2].source, "'sha256-p0bF+un5yUb9MBO6xRb8kPHlY2BdpHVtLiFkDrZPF64='");
  // An element left open runs to the end.
  EXPECT_EQ(inline_hashes("<script>alert('Hello, world.');").at(0).source,
            "'sha256-qznLcsROx4GACP2dm0UCKCzCG+HiZ1guq6ZZDob/Tng='");
}

TEST(AssetCompiler, WritesAPagesHashesIntoItsRowAndLeavesOtherAssetsWithout) {
  const auto table = write_asset_table(
      {{"/a.html", bytes("<style>p{color:red}</style>")}, {"/b.js", bytes("<script>x</script>")}}, "p", "assets");
  ASSERT_TRUE(table) << table.error();
  EXPECT_NE(table->find("constexpr veyra::CspHash kHashes0[] = {\n"
                        "    {veyra::CspHash::Kind::Style, \"'sha256-p0bF+un5yUb9MBO6xRb8kPHlY2BdpHVtLiFkDrZPF64='\"},\n"
                        "};"),
            std::string::npos);
  // 27 is the size of the whole page: 7 for the opening tag, 12 for the rule and 8 for the closing
  // tag.
  EXPECT_NE(table->find("{\"/a.html\", kAsset0, 27, kHashes0}"), std::string::npos);
  // The same kind of markup inside a .js asset is not hashed; its row gets {} and no array is
  // written for it.
  EXPECT_NE(table->find("{\"/b.js\", kAsset1, 18, {}}"), std::string::npos);
  EXPECT_EQ(table->find("kHashes1"), std::string::npos);
}

}  // namespace
}  // namespace veyra::assets_tool
