// From a request URI to the key that is looked up first.

#include "veyra/protocol/asset_path.hpp"

#include <gtest/gtest.h>

namespace veyra {
namespace {

// Follows a request URI to the first key that is looked up, and checks the origin text of webview
// addresses. Each UriRow gives the expected value at two points: the path from request_path, still
// percent-encoded, and the key after lookup_path and asset_key. A URI of another origin, or one
// that does not parse, gives an empty path and so ends at the root page instead of an error.
struct UriRow {
  const char* name;
  const char* uri;
  const char* request;  // request_path
  const char* key;      // asset_key(lookup_path(request))
};

TEST(AssetPath, RequestUrisGiveTheirFirstKey) {
  // Cutting comes before decoding: "/%3F.js" passes request_path unchanged and only then becomes
  // "/?.js", so the decoded ? cannot start a query.
  const UriRow rows[] = {
      {"the bare app address is the root page", "veyra://localhost", "", "/index.html"},
      {"the app address with a slash is the root page", "veyra://localhost/", "/", "/index.html"},
      {"the page itself", "veyra://localhost/index.html", "/index.html", "/index.html"},
      {"a query and a fragment are cut off", "veyra://localhost/index.html?a=1#b", "/index.html", "/index.html"},
      {"a fragment before a query is cut too", "veyra://localhost/app.js#x?y", "/app.js", "/app.js"},
      {"a query on the bare address", "veyra://localhost?x=/a.js", "", "/index.html"},
      {"an encoded blank is decoded", "veyra://localhost/a%20b", "/a%20b", "/a b"},
      {"an encoded ? is decoded after the cut", "veyra://localhost/%3F.js", "/%3F.js", "/?.js"},
      {"a byte that is not UTF-8 becomes U+FFFD", "veyra://localhost/%FF.js", "/%FF.js", "/\xEF\xBF\xBD.js"},
      {"one trailing slash is dropped", "veyra://localhost/docs/", "/docs/", "/docs"},
      {"dot segments are kept", "veyra://localhost/./a/../b", "/./a/../b", "/./a/../b"},
      {"a nested path", "veyra://localhost/a/b.js", "/a/b.js", "/a/b.js"},
      {"a host that merely begins with localhost is another host", "veyra://localhost.evil/secret.js", "",
       "/index.html"},
      {"another host serves the root page", "veyra://example.com/app.js", "", "/index.html"},
      {"a port makes another host", "veyra://localhost:8080/app.js", "", "/index.html"},
      {"credentials make another origin", "veyra://user@localhost/app.js", "", "/index.html"},
      {"another scheme serves the root page", "https://localhost/app.js", "", "/index.html"},
      {"a URI that does not parse serves the root page", "veyra://local host/app.js", "", "/index.html"},
      {"an empty URI serves the root page", "", "", "/index.html"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // The actual path is passed on to the next step, so a wrong cut shows up in both checks and a
    // wrong decoding only in the second.
    const auto request = request_path(row.uri);
    EXPECT_EQ(request, row.request);
    EXPECT_EQ(asset_key(lookup_path(request)), row.key);
  }
}

TEST(AssetPath, KeysBeginAtTheRoot) {
  EXPECT_EQ(asset_key("index.html"), "/index.html");
  EXPECT_EQ(asset_key("a/b.js"), "/a/b.js");
  EXPECT_EQ(asset_key("/a/b.js"), "/a/b.js");
  // An empty path gives just "/" here; the change to index.html in the rows above comes from
  // lookup_path.
  EXPECT_EQ(asset_key(""), "/");
}

TEST(AssetPath, WebviewOrigins) {
  EXPECT_EQ(webview_origin("veyra://localhost"), "veyra://localhost");
  EXPECT_EQ(webview_origin("veyra://localhost/index.html?x"), "veyra://localhost");
  EXPECT_EQ(webview_origin("https://dev.tovenmark.app/app/"), "https://dev.tovenmark.app");
  // 443 is the default port of https and is left out of the origin, while 8080 on http is kept.
  EXPECT_EQ(webview_origin("https://dev.tovenmark.app:443/"), "https://dev.tovenmark.app");
  EXPECT_EQ(webview_origin("http://127.0.0.1:8080/"), "http://127.0.0.1:8080");
  // An address without a host has an opaque origin, written as "null"; text that does not parse
  // gets the same.
  EXPECT_EQ(webview_origin("about:blank"), "null");
  EXPECT_EQ(webview_origin("not a url"), "null");
}

}  // namespace
}  // namespace veyra
