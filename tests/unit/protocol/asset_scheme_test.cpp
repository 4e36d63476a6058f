// Whole answers of the "veyra" scheme: status, headers in their order, body.

#include "fake_assets.hpp"
#include "tovenmark/context.hpp"
#include "veyra/protocol/asset_scheme.hpp"

#include <gtest/gtest.h>

namespace veyra {
namespace {

using config::HeaderSource;
using facility::HttpHeaders;
using test::FakeAssets;
using test::text_of;

// Sends requests through answer_asset_request and compares the complete response. An AssetServer
// brings together the asset table, the security settings, the allowed origin, an optional handler
// that may change the response, and a nonce source. On success the configured headers come first,
// then the origin, the type and the policy; on failure the answer is a 500 with the error as plain
// text. get() builds the request from a URI alone and leaves the other fields at their defaults.
facility::HttpRequest get(std::string uri) {
  facility::HttpRequest request;
  request.uri = std::move(uri);
  return request;
}

// Makes a header value given as one string, in contrast to the map form, whose entries are joined
// when the header is written.
HeaderSource text(std::string value) { return HeaderSource{HeaderSource::Inline{std::move(value)}}; }

TEST(AssetScheme, TheProductsPageForEachFormOfTheAppAddress) {
  const auto assets = tovenmark::assets();
  const AssetServer server{*assets, {}, "veyra://localhost"};
  const auto page = assets->get("/index.html");
  ASSERT_TRUE(page);
  // The last address has another host, which leads to the root page with status 200 and not to a
  // refusal.
  for (const char* uri : {"veyra://localhost", "veyra://localhost/", "veyra://localhost/index.html",
                          "veyra://localhost/index.html?x#y", "veyra://localhost.evil/index.html"}) {
    SCOPED_TRACE(uri);
    const auto response = answer_asset_request(get(uri), server);
    EXPECT_EQ(response.status, 200);
    // The list is compared in order and in full, so this also shows that no policy header is sent
    // when none is configured.
    EXPECT_EQ(response.headers, (HttpHeaders{{"Access-Control-Allow-Origin", "veyra://localhost"},
                                             {"Content-Type", "text/html"}}));
    EXPECT_EQ(response.body, *page);
  }
}

TEST(AssetScheme, AMissingScriptGetsThePageTypedByItsBody) {
  const auto assets = tovenmark::assets();
  // The allowed origin differs from the request's own address here, to show that the header is
  // taken from the server and not from the URI.
  const AssetServer server{*assets, {}, "https://dev.tovenmark.app"};
  const auto response = answer_asset_request(get("veyra://localhost/missing.js"), server);
  EXPECT_EQ(response.status, 200);
  // By its name the asset would be text/javascript; the page that is really sent decides the type.
  EXPECT_EQ(response.headers, (HttpHeaders{{"Access-Control-Allow-Origin", "https://dev.tovenmark.app"},
                                           {"Content-Type", "text/html"}}));
  EXPECT_EQ(response.body, *assets->get("/index.html"));
}

TEST(AssetScheme, ConfiguredHeadersComeFirstInTheirOrderThenTheOriginThenTypeAndPolicy) {
  FakeAssets assets;
  assets.assets = {{"/index.html", "<script nonce=__VEYRA_SCRIPT_NONCE__>"}};
  config::SecurityConfig security;
  security.csp = config::Csp::policy("default-src 'self'");
  config::HeaderConfig headers;
  headers.veyra_custom_header = text("custom");
  // A map entry is written as its key, a blank and its value: "camera ()".
  headers.permissions_policy = HeaderSource{HeaderSource::Map{{{"camera", "()"}}}};
  headers.access_control_allow_credentials = text("true");
  headers.x_content_type_options = text("nosniff");
  security.headers = headers;
  // A source that gives 7 each time makes the nonce in the page and in the header predictable.
  const AssetServer server{assets, security, "veyra://localhost", {}, {}, [] { return std::uint64_t{7}; }};
  const auto response = answer_asset_request(get("veyra://localhost/"), server);
  EXPECT_EQ(response.status, 200);
  // The four configured headers were assigned in another order above, so the order sent is fixed
  // by the server and not by the assignments.
  EXPECT_EQ(response.headers, (HttpHeaders{{"Access-Control-Allow-Credentials", "true"},
                                           {"Permissions-Policy", "camera ()"},
                                           {"X-Content-Type-Options", "nosniff"},
                                           {"Veyra-Custom-Header", "custom"},
                                           {"Access-Control-Allow-Origin", "veyra://localhost"},
                                           {"Content-Type", "text/html"},
                                           {"Content-Security-Policy", "default-src 'self'; script-src 'self' 'nonce-7'"}}));
  // The page and the policy must carry the same nonce, or the browser would block the script.
  EXPECT_EQ(text_of(response.body), "<script nonce=7>");
}

// The two optional fields are settings to apply before the request; nullopt leaves that setting
// out. body is the expected error text.
struct FailureRow {
  const char* name;
  const char* uri;
  std::optional<std::string> custom_header;
  std::optional<std::string> csp;
  const char* body;
};

TEST(AssetScheme, FailuresAnswer500AsPlainTextWithTheOrigin) {
  FakeAssets assets;
  assets.assets = {{"/index.html", "<p>"}, {"/bad.js", std::nullopt}};
  FakeAssets empty;
  // CR LF, LF alone and NUL are each refused, in a configured header as well as in the policy. The
  // NUL row passes its length, 3, because a plain literal would end at the "a".
  const FailureRow rows[] = {
      {"data that does not decode", "veyra://localhost/bad.js", std::nullopt, std::nullopt,
       "asset data does not decode: /bad.js"},
      {"a header value with CR LF", "veyra://localhost/", "a\r\nSet-Cookie: x=1", std::nullopt,
       "invalid HTTP header value: Veyra-Custom-Header"},
      {"a header value with LF alone", "veyra://localhost/", "a\nb", std::nullopt,
       "invalid HTTP header value: Veyra-Custom-Header"},
      {"a header value with NUL", "veyra://localhost/", std::string("a\0b", 3), std::nullopt,
       "invalid HTTP header value: Veyra-Custom-Header"},
      {"a policy with a line break", "veyra://localhost/", std::nullopt, "default-src 'self'\r\nX-A: b",
       "invalid HTTP header value: Content-Security-Policy"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    config::SecurityConfig security;
    // Only the settings a row names are made, so each failure has a single cause.
    if (row.custom_header) security.headers = config::HeaderConfig{.veyra_custom_header = text(*row.custom_header)};
    if (row.csp) security.csp = config::Csp::policy(*row.csp);
    const AssetServer server{assets, security, "veyra://localhost"};
    const auto response = answer_asset_request(get(row.uri), server);
    EXPECT_EQ(response.status, 500);
    // The type comes before the origin here, the reverse of a successful answer. The origin is
    // still sent, so that a page of that origin can read the error text.
    EXPECT_EQ(response.headers, (HttpHeaders{{"Content-Type", "text/plain"},
                                             {"Access-Control-Allow-Origin", "veyra://localhost"}}));
    // The message names the header but does not repeat the refused value.
    EXPECT_EQ(text_of(response.body), row.body);
  }
  // Without a root page every fallback fails, and the answer is a 500 as well, not a 404.
  const AssetServer nothing{empty, {}, "https://a.example"};
  const auto response = answer_asset_request(get("veyra://localhost/a%20b.js"), nothing);
  EXPECT_EQ(response.status, 500);
  EXPECT_EQ(text_of(response.body), "asset not found: a b.js");
  // Index 1 is the origin, which follows Content-Type in a failure.
  EXPECT_EQ(response.headers[1], (std::pair<std::string, std::string>{"Access-Control-Allow-Origin", "https://a.example"}));
}

TEST(AssetScheme, TheWebResourceHandlerSeesTheFinishedAnswer) {
  FakeAssets assets;
  assets.assets = {{"/index.html", "<p>"}};
  std::string seen;
  // The handler gets the request and a response it may change in place.
  const AssetServer server{assets, {}, "veyra://localhost", {},
                           [&](const facility::HttpRequest& request, facility::HttpResponse& response) {
                             seen = request.uri;
                             response.headers.emplace_back("X-Extra", "1");
                           }};
  const auto response = answer_asset_request(get("veyra://localhost/x"), server);
  // It sees the address as requested, although the root page was served for it.
  EXPECT_EQ(seen, "veyra://localhost/x");
  // Being last shows that the handler runs after the server has added its own headers.
  EXPECT_EQ(response.headers.back(), (std::pair<std::string, std::string>{"X-Extra", "1"}));

  // Header values are checked after the handler has run, so a line break it adds turns a good
  // answer into a 500.
  const AssetServer breaking{assets, {}, "veyra://localhost", {},
                             [](const facility::HttpRequest&, facility::HttpResponse& answer) {
                               answer.headers.emplace_back("X-Extra", "1\r\nSet-Cookie: a=b");
                             }};
  const auto refused = answer_asset_request(get("veyra://localhost/x"), breaking);
  EXPECT_EQ(refused.status, 500);
  EXPECT_EQ(text_of(refused.body), "invalid HTTP header value: X-Extra");
}

}  // namespace
}  // namespace veyra
