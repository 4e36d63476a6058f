// Classification of serialized origins: only the engine's origin decides,
// never a document's URL text.

#include "veyra/ipc/access/origin.hpp"

#include <gtest/gtest.h>

namespace veyra::acl {
namespace {

// Classifies serialized origins as local, remote with a URL, or opaque, and checks how each class
// matches execution contexts. The table test runs text through classify_origin and reads the
// result with is_local() and remote_url(). The other tests add schemes registered by the
// application and match origins against a pattern that takes any host.
TEST(OriginClassification, SerializedOrigins) {
  struct Case {
    const char* name;
    std::string_view origin;
    bool local;
    std::string_view remote_url;  // empty: opaque (or local)
  };
  // Remote URLs come out normalized: port 443 is dropped for https while 8443 stays, and an
  // upper-case host is lowered. The whole host has to be localhost for a local result. A path,
  // query, fragment or user name makes the text opaque, even on the application's own scheme.
  const Case cases[] = {
      {"the application's own pages", "veyra://localhost", true, ""},
      {"the application's pages on any port", "veyra://localhost:8080", true, ""},
      {"a remote https origin", "https://a.example.com", false, "https://a.example.com/"},
      {"a remote origin keeps its port", "https://a.example.com:8443", false, "https://a.example.com:8443/"},
      {"the default port is dropped", "https://a.example.com:443", false, "https://a.example.com/"},
      {"hosts are compared after parsing", "HTTPS://A.EXAMPLE.COM", false, "https://a.example.com/"},
      {"localhost on another scheme is remote", "https://localhost", false, "https://localhost/"},
      {"another host on the veyra scheme is remote", "veyra://localhost.evil.test", false,
       "veyra://localhost.evil.test/"},
      {"a sandboxed frame's opaque origin", "null", false, ""},
      {"an empty origin", "", false, ""},
      {"text that is not a URL", "not an origin", false, ""},
      {"a URL with a path is not an origin", "veyra://localhost/index.html", false, ""},
      {"a URL with a query is not an origin", "veyra://localhost?x", false, ""},
      {"a URL with a fragment is not an origin", "veyra://localhost#x", false, ""},
      {"credentials are not part of an origin", "veyra://user@localhost", false, ""},
      {"about:blank as text", "about:blank", false, ""},
      {"about:srcdoc as text", "about:srcdoc", false, ""},
      {"a blob URL as text", "blob:veyra://localhost/0b8f", false, ""},
      {"a data URL as text", "data:text/html,<p>", false, ""},
      {"a file URL has no host", "file:///etc/passwd", false, ""},
  };
  for (const Case& c : cases) {
    const Origin origin = classify_origin(c.origin);
    EXPECT_EQ(origin.is_local(), c.local) << c.name;
    const url::Url* url = origin.remote_url();
    // A null URL is expected for local and opaque origins alike, so is_local() above is what
    // separates them.
    if (c.remote_url.empty()) {
      EXPECT_EQ(url, nullptr) << c.name;
    } else {
      // ASSERT stops the test here, since the next line dereferences the pointer.
      ASSERT_NE(url, nullptr) << c.name;
      EXPECT_EQ(url->href(), c.remote_url) << c.name;
    }
  }
}

TEST(OriginClassification, SchemesTheApplicationRegisteredAreLocal) {
  const std::string schemes[] = {"myapp"};
  // Any host counts as local on a registered scheme, but the scheme must match in full, so myapp2
  // stays remote.
  EXPECT_TRUE(classify_origin("myapp://anything", schemes).is_local());
  EXPECT_FALSE(classify_origin("myapp2://anything", schemes).is_local());
  EXPECT_FALSE(classify_origin("null", schemes).is_local());
}

TEST(OriginClassification, OpaqueOriginsMatchNoPattern) {
  // The pattern takes any scheme and host, so a failed match must come from the class of the
  // origin and not from its URL.
  ExecutionContext any{RemoteUrlPattern{"*://*", *url::UrlPattern::create("*://*")}};
  EXPECT_FALSE(classify_origin("null").matches(any));
  EXPECT_TRUE(classify_origin("https://a.test").matches(any));
  // Local and remote contexts exclude each other: a local origin fails even the widest remote
  // pattern, and a remote origin fails the local context.
  EXPECT_FALSE(Origin::local().matches(any));
  EXPECT_TRUE(Origin::local().matches(ExecutionContext::local()));
  EXPECT_FALSE(classify_origin("https://a.test").matches(ExecutionContext::local()));
}

}  // namespace
}  // namespace veyra::acl
