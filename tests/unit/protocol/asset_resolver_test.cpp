// Asset lookup with its fallbacks, its log lines, MIME types, and the
// product's compressed table.

#include "fake_assets.hpp"
#include "tovenmark/context.hpp"
#include "veyra/core/log.hpp"
#include "veyra/protocol/asset_resolver.hpp"
#include "veyra/protocol/compressed_asset_table.hpp"
#include "veyra/protocol/mime_type.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <mutex>

namespace veyra {
namespace {

using test::FakeAssets;
using test::text_of;

// Checks how get_asset and asset_size turn a request path into an asset, what is logged on the
// way, how mime_type_of chooses a type, and how the compressed table decodes its streams. site()
// is the shared in-memory table: pages for the fallbacks, a key with a blank, and one entry that
// does not decode. The lookup tries the key, then key.html, key/index.html and the root page, and
// only an absent key moves it on to the next. The last tests read the product's real table and
// compare it with the source file on disk.
FakeAssets site() {
  FakeAssets assets;
  assets.assets = {
      {"/index.html", "<!doctype html><p>root"},
      {"/about.html", "<!doctype html><p>about"},
      {"/docs/index.html", "<!doctype html><p>docs"},
      {"/app.js", "console.log(1)"},
      {"/a b", "blank"},
      {"/bad.js", std::nullopt},
  };
  return assets;
}

// Fails on every call. The lookups here configure no policy, so a page that still arrives shows
// that no nonce was needed for it.
std::expected<std::uint64_t, AssetError> no_nonce() { return std::unexpected(AssetError{AssetError::Kind::RandomSourceFailed}); }

// One column serves both outcomes: body is the expected content when found is true and the
// expected error text when it is false.
struct FallbackRow {
  const char* name;
  const char* path;  // as the request gives it
  const char* body;  // or the error text
  bool found;
};

TEST(AssetResolver, FallsBackToPagesInItsFixedOrder) {
  const auto assets = site();
  // For "/docs" the keys tried are /docs, /docs.html and /docs/index.html, and the third one
  // answers. "/missing.js" goes one step further and gets the root page.
  const FallbackRow rows[] = {
      {"an asset is found under its own key", "/app.js", "console.log(1)", true},
      {"a page without its extension", "/about", "<!doctype html><p>about", true},
      {"a folder gets its index page", "/docs", "<!doctype html><p>docs", true},
      {"a folder with a slash gets its index page", "/docs/", "<!doctype html><p>docs", true},
      {"a missing script gets the root page", "/missing.js", "<!doctype html><p>root", true},
      {"the root", "", "<!doctype html><p>root", true},
      {"a decoded blank finds its key", "/a%20b", "blank", true},
      {"data that does not decode is an error, not the root page", "/bad.js", "asset data does not decode: /bad.js",
       false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    auto asset = get_asset(assets, {}, row.path, no_nonce);
    ASSERT_EQ(asset.has_value(), row.found);
    EXPECT_EQ(asset ? text_of(asset->bytes) : asset.error().text(), row.body);
    // The size known without decoding follows the same fallbacks.
    if (row.found) {
      // For "/missing.js" this is 22, the length of the root page that is served in its place. The
      // undecodable row is left out because it has no body to measure.
      EXPECT_EQ(asset_size(assets, row.path), std::string_view(row.body).size());
    }
  }
}

TEST(AssetResolver, ATableWithoutTheRootPageAnswersNotFound) {
  FakeAssets assets;
  // The path is decoded and loses its slashes at both ends before it is reported, hence "x y.js"
  // in the error. An undecodable asset is reported with its leading slash, as in "/bad.js".
  const auto asset = get_asset(assets, {}, "/x%20y.js/", no_nonce);
  ASSERT_FALSE(asset);
  EXPECT_EQ(asset.error(), (AssetError{AssetError::Kind::NotFound, "x y.js"}));
  EXPECT_EQ(asset.error().text(), "asset not found: x y.js");
  // With no page to fall back to, the size is a plain 0.
  EXPECT_EQ(asset_size(assets, "/x%20y.js/"), 0u);
}

TEST(AssetResolver, LogsEachFallbackAtDebugLevel) {
  std::mutex mutex;
  std::vector<std::string> lines;
  // The sink refers to local variables, so it must be removed before this test returns.
  log::set_sink([&](const log::Entry& entry) {
    // Guards the list in case another thread logs while the sink is installed.
    std::lock_guard lock(mutex);
    lines.push_back(fmt::format("{} {} {}", log::level_name(entry.level), entry.target, entry.message));
  });
  const auto assets = site();
  (void)get_asset(assets, {}, "/missing.js", no_nonce);
  FakeAssets empty;
  (void)get_asset(empty, {}, "/x", no_nonce);
  // Removing the sink here also means that the list can be read below without the lock.
  log::set_sink({});
  // The level names come from the logger, so the test does not fix their spelling.
  const auto debug = std::string(log::level_name(log::Level::Debug));
  const auto error = std::string(log::level_name(log::Level::Error));
  // The first lookup logs three fallbacks and stops, as the root page exists. The second one, on
  // the empty table, logs the same three steps and then an error. Names appear without their
  // leading slash.
  EXPECT_EQ(lines, (std::vector<std::string>{
                       debug + " veyra::manager Asset `missing.js` not found; fallback to missing.js.html",
                       debug + " veyra::manager Asset `missing.js` not found; fallback to missing.js/index.html",
                       debug + " veyra::manager Asset `missing.js` not found; fallback to index.html",
                       debug + " veyra::manager Asset `x` not found; fallback to x.html",
                       debug + " veyra::manager Asset `x` not found; fallback to x/index.html",
                       debug + " veyra::manager Asset `x` not found; fallback to index.html",
                       error + " veyra::manager asset not found: x",
                   }));
}

TEST(AssetResolver, HtmlThatIsNotUtf8IsSentAsText) {
  FakeAssets assets;
  // The literal is split because "b" is a hex digit and would otherwise be read as part of \xff.
  assets.assets = {{"/index.html", "<p>a\xff" "b"}};
  const auto asset = get_asset(assets, {}, "", no_nonce);
  ASSERT_TRUE(asset);
  // The single invalid byte becomes the three bytes of U+FFFD, so the page grows from 6 to 8
  // bytes.
  EXPECT_EQ(text_of(asset->bytes), "<p>a\xEF\xBF\xBD" "b");
  EXPECT_FALSE(asset->csp_header);
}

struct MimeRow {
  const char* name;
  const char* body;
  const char* path;
  const char* type;
};

TEST(MimeType, SniffedWebTypesElseTheExtension) {
  // A recognised body wins over the extension, and the fallback type is used when neither decides:
  // a GIF body in x.js is image/gif, while "x" in A.JS ends at text/html because "JS" does not
  // match "js". SVG is the exception, where the extension wins over an HTML-looking body. In
  // "<htmlx" the name goes on after "html", so it is not taken for HTML.
  const MimeRow rows[] = {
      {"HTML served for a missing script is typed by its body", "<!doctype html><p>x", "missing.js", "text/html"},
      {"HTML after blanks, in any case", " \n<HTML>", "a.js", "text/html"},
      {"a script is typed by its extension", "console.log('<p>')", "app.js", "text/javascript"},
      {"a module", "export {}", "m.mjs", "text/javascript"},
      {"C-looking code is still a script", "#include <stdio.h>\nint main(){}", "app.js", "text/javascript"},
      {"CSS", "body{}", "s.css", "text/css"},
      {"Sass", "$a: 1", "s.sass", "text/css"},
      {"JSON", "{\"a\":1}", "d.json", "application/json"},
      {"JSON-LD", "{}", "d.jsonld", "application/ld+json"},
      {"CSV", "a,b", "t.csv", "text/csv"},
      {"plain text", "hello", "t.txt", "text/plain"},
      {"SVG by its extension even when its body looks like HTML", "<html>", "i.svg", "image/svg+xml"},
      {"a PNG body", "\x89PNG\r\n\x1a\n....", "logo", "image/png"},
      {"a GIF body under another extension", "GIF89a....", "x.js", "image/gif"},
      {"an unknown extension falls back", "data", "a.htm", "text/html"},
      {"extensions compare with case", "x", "A.JS", "text/html"},
      {"a path without a dot is its own extension", "x", "js", "text/javascript"},
      {"an icon by its extension", "\x01\x02", "favicon.ico", "image/vnd.microsoft.icon"},
      {"octet streams", "\x01\x02", "a.bin", "application/octet-stream"},
      {"RTF", "{\\rtf1}", "a.rtf", "application/rtf"},
      {"video", "\x01\x02", "v.mp4", "video/mp4"},
      {"a tag that is not HTML is not sniffed", "<htmlx", "a.js", "text/javascript"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // The length is found by looking for the terminating NUL, so a body in these rows cannot
    // contain a NUL byte.
    const std::string_view body = row.body;
    const std::span bytes(reinterpret_cast<const std::uint8_t*>(body.data()), body.size());
    EXPECT_EQ(mime_type_of(bytes, row.path, "text/html"), row.type);
  }
}

std::string source_file(const char* name) {
  // Binary mode keeps line ends as they are, which the byte comparison needs. A file that cannot
  // be opened gives an empty string.
  std::ifstream in(std::string(TOVENMARK_ASSETS_DIR) + "/" + name, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(CompressedAssetTable, TheProductsTableDecodesToItsSources) {
  const auto assets = tovenmark::assets();
  std::vector<std::string> keys;
  assets->for_each([&](std::string_view key, std::span<const std::uint8_t>) { keys.emplace_back(key); });
  EXPECT_EQ(keys, std::vector<std::string>{"/index.html"});
  const auto page = assets->get("/index.html");
  ASSERT_TRUE(page);
  EXPECT_EQ(text_of(*page), source_file("index.html"));
  // The table itself has no fallbacks; those belong to get_asset, which relies on Absent to go on.
  EXPECT_EQ(assets->get("/missing.js").error(), AssetFault::Absent);
  EXPECT_TRUE(assets->csp_hashes("/index.html").empty());
}

TEST(CompressedAssetTable, AStreamThatDoesNotGiveItsRecordedSizeDoesNotDecode) {
  std::span<const std::uint8_t> stream;
  // Keeps the stream visited last, which is the page's, as the table has a single key.
  tovenmark::assets()->for_each([&](std::string_view, std::span<const std::uint8_t> bytes) { stream = bytes; });
  const auto size = source_file("index.html").size();
  ASSERT_TRUE(decode_brotli(stream, size));
  // The recorded size must match exactly: one byte too few and one too many are both refused, and
  // so is a stream that has lost its last byte.
  EXPECT_EQ(decode_brotli(stream, size - 1).error(), AssetFault::Undecodable);
  EXPECT_EQ(decode_brotli(stream, size + 1).error(), AssetFault::Undecodable);
  EXPECT_EQ(decode_brotli(stream.first(stream.size() - 1), size).error(), AssetFault::Undecodable);
  const std::uint8_t garbage[] = {0xff, 0xff, 0xff, 0xff};
  EXPECT_EQ(decode_brotli(garbage, 4).error(), AssetFault::Undecodable);

  // Each row holds key, stream, decoded size and hashes, in key order as write_asset_table emits
  // them.
  const CompressedAsset table[] = {{"/a.js", garbage, 4, {}}, {"/b.js", stream, size, {}}};
  const CompressedAssetTable assets(table, {});
  // A damaged entry must stay distinct from an absent one, or get_asset would serve the root page
  // in its place.
  EXPECT_EQ(assets.get("/a.js").error(), AssetFault::Undecodable);
  EXPECT_TRUE(assets.get("/b.js"));
  EXPECT_EQ(assets.get("/c.js").error(), AssetFault::Absent);
}

}  // namespace
}  // namespace veyra
