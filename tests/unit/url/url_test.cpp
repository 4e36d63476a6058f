// Url behaviour the shared test data does not pin down: null versus empty
// components, numeric ports, host kinds, joins, bad bytes, and the helpers.

#include <gtest/gtest.h>

#include <boost/json.hpp>

#include <string>

#include "testdata.hpp"
#include "veyra/url/url.hpp"

namespace veyra::url {
namespace {

TEST(Url, NullAndEmptyQueryAndFragmentAreTold) {
  struct Case {
    std::string_view input;
    std::optional<std::string_view> query;
    std::optional<std::string_view> fragment;
  };
  const Case cases[] = {
      {"https://h/p", std::nullopt, std::nullopt},
      {"https://h/p?", "", std::nullopt},
      {"https://h/p?#", "", ""},
      {"https://h/p?a=1#f", "a=1", "f"},
      {"mailto:x?y", "y", std::nullopt},
  };
  for (const Case& c : cases) {
    const std::optional<Url> url = Url::parse(c.input);
    ASSERT_TRUE(url) << c.input;
    EXPECT_EQ(url->query(), c.query) << c.input;
    EXPECT_EQ(url->fragment(), c.fragment) << c.input;
    EXPECT_EQ(url->href_without_fragment(), c.input.substr(0, c.input.find('#'))) << c.input;
  }
}

TEST(Url, PortsHostKindsAndPathShapesAreReported) {
  struct Case {
    std::string_view input;
    std::optional<std::uint16_t> port;
    HostKind host;
    bool opaque_path;
    SchemeKind scheme;
  };
  // A port equal to the scheme's default is dropped, as 80 for http and 443 for wss, while port 0
  // is kept as a real value. A file URL without a host has an empty host, whereas "foo:/a/b" has
  // none at all.
  const Case cases[] = {
      {"http://example.com:8080/", 8080, HostKind::domain, false, SchemeKind::http},
      {"http://example.com:80/", std::nullopt, HostKind::domain, false, SchemeKind::http},
      {"wss://10.0.0.1:443/", std::nullopt, HostKind::ipv4, false, SchemeKind::wss},
      {"https://[::1]:0/", 0, HostKind::ipv6, false, SchemeKind::https},
      {"file:///etc/hosts", std::nullopt, HostKind::empty, false, SchemeKind::file},
      {"foo://h%41st:65535", 65535, HostKind::opaque, false, SchemeKind::other},
      {"foo:/a/b", std::nullopt, HostKind::none, false, SchemeKind::other},
      {"data:text/plain,hi", std::nullopt, HostKind::none, true, SchemeKind::other},
  };
  for (const Case& c : cases) {
    const std::optional<Url> url = Url::parse(c.input);
    ASSERT_TRUE(url) << c.input;
    EXPECT_EQ(url->port_number(), c.port) << c.input;
    EXPECT_EQ(url->host_kind(), c.host) << c.input;
    EXPECT_EQ(url->has_opaque_path(), c.opaque_path) << c.input;
    EXPECT_EQ(url->scheme_kind(), c.scheme) << c.input;
    // Every scheme with a kind of its own is special; other is the only kind that is not.
    EXPECT_EQ(url->is_special(), c.scheme != SchemeKind::other) << c.input;
  }
}

TEST(Url, RelativeReferencesResolveAgainstTheBase) {
  const std::optional<Url> base = Url::parse("https://user:pw@example.com:8443/a/b/c?q#f");
  ASSERT_TRUE(base);
  struct Case {
    std::string_view input;
    std::string_view href;
  };
  // An empty reference keeps the query but drops the fragment. Surplus ".." segments stop at the
  // root. "https:d" repeats the base's scheme and is read as relative, while "http:d" names
  // another special scheme, so its "d" becomes the host.
  const Case cases[] = {
      {"", "https://user:pw@example.com:8443/a/b/c?q"},
      {"#g", "https://user:pw@example.com:8443/a/b/c?q#g"},
      {"?x", "https://user:pw@example.com:8443/a/b/c?x"},
      {"d", "https://user:pw@example.com:8443/a/b/d"},
      {"../d", "https://user:pw@example.com:8443/a/d"},
      {"../../../../d", "https://user:pw@example.com:8443/d"},
      {"/d", "https://user:pw@example.com:8443/d"},
      {"//other/d", "https://other/d"},
      {"http:d", "http://d/"},
      {"https:d", "https://user:pw@example.com:8443/a/b/d"},
  };
  for (const Case& c : cases) {
    const std::optional<Url> url = Url::parse(c.input, &*base);
    ASSERT_TRUE(url) << c.input;
    EXPECT_EQ(url->href(), c.href) << c.input;
  }
  // This overload takes the base as text and parses it too, so a base that does not parse makes
  // the whole call fail, as the next check shows.
  EXPECT_EQ(Url::parse("d", "https://example.com/a/b")->href(), "https://example.com/a/d");
  EXPECT_FALSE(Url::parse("d", "not a url"));
  EXPECT_FALSE(Url::parse("d", "mailto:x"));  // an opaque base takes fragments only
}

TEST(Url, CopiesAreIndependentValues) {
  std::optional<Url> original = Url::parse("https://example.com/a?b#c");
  ASSERT_TRUE(original);
  const Url copy = *original;
  // Gives the original a new value after the copy was made; the copy must keep its text and its
  // component boundaries.
  original = Url::parse("http://other/");
  EXPECT_EQ(copy.href(), "https://example.com/a?b#c");
  EXPECT_EQ(copy.pathname(), "/a");
  EXPECT_EQ(copy.search(), "?b");
  EXPECT_EQ(copy.hash(), "#c");
  // Scheme and host are lower-cased while parsing, so spellings that differ only there compare
  // equal.
  EXPECT_EQ(copy, *Url::parse("HTTPS://EXAMPLE.COM/a?b#c"));
}

TEST(Url, MalformedUtf8IsReadAsReplacementCharacters) {
  // The length counts the raw bytes: 10 up to the path, 2 bad ones, "?", 3 for an encoded
  // surrogate, "#" and 2 of a cut-off sequence make 19. FF and C0 give one replacement each, the
  // surrogate gives three, and the truncated F0 9F gives one.
  const std::optional<Url> url = Url::parse(std::string_view("https://h/\xFF\xC0?\xED\xA0\x80#\xF0\x9F", 19));
  ASSERT_TRUE(url);
  EXPECT_EQ(url->pathname(), "/%EF%BF%BD%EF%BF%BD");
  EXPECT_EQ(url->search(), "?%EF%BF%BD%EF%BF%BD%EF%BF%BD");
  EXPECT_EQ(url->hash(), "#%EF%BF%BD");
  EXPECT_FALSE(Url::parse("https://\xFF.example/"));  // the host refuses U+FFFD
}

TEST(Url, HugeAndDeepInputsParse) {
  std::string deep = "https://h";
  // Each ".." meets an already empty path and removes nothing, so only "x" remains, whatever the
  // depth.
  for (int i = 0; i < 20000; ++i) deep += "/..";
  deep += "/x";
  EXPECT_EQ(Url::parse(deep)->href(), "https://h/x");
  const std::string long_host = "https://" + std::string(100000, 'a') + ".com/";
  // 100000 letters plus the four characters of ".com"; the parser applies no DNS length limit
  // here.
  EXPECT_EQ(Url::parse(long_host)->hostname().size(), 100004u);
  EXPECT_FALSE(Url::parse("https://" + std::string(5000, '[') + "/"));
}

TEST(PercentEncoding, ParserEncodesLikeTheTestDataForUtf8) {
  for (const boost::json::value& entry : test::load_testdata("wpt-url/percent-encoding.json")) {
    if (!entry.is_object()) continue;
    const std::string input = test::string_member(entry, "input");
    const std::string expected = std::string(entry.at("output").at("utf-8").as_string());
    // The same input serves as query and fragment, and both must encode to the same text. This
    // relies on inputs without a '#', which would end the query early.
    const std::optional<Url> url = Url::parse("https://doesnotmatter.invalid/?" + input + "#" + input);
    ASSERT_TRUE(url) << input;
    EXPECT_EQ(url->search(), "?" + expected) << input;
    EXPECT_EQ(url->hash(), "#" + expected) << input;
  }
}

TEST(PercentEncoding, DecodeTurnsMalformedSequencesIntoReplacementCharacters) {
  struct Case {
    std::string_view input;
    std::string_view decoded;
  };
  // A "%" without two hex digits stays as it is. Decoded bytes that are not UTF-8 become U+FFFD:
  // the cut-off E2 80 gives one, the overlong C0 AF two and the surrogate ED A0 80 three. The last
  // row needs an explicit length because its result contains a NUL.
  const Case cases[] = {
      {"a%20b", "a b"},
      {"%41%42%43", "ABC"},
      {"%e2%80%a0", "\xE2\x80\xA0"},
      {"100%", "100%"},
      {"%zz%4", "%zz%4"},
      {"%FF", "\xEF\xBF\xBD"},
      {"%E2%80", "\xEF\xBF\xBD"},
      {"%C0%AF", "\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"%ED%A0%80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"%2F%00", std::string_view("/\0", 2)},
  };
  for (const Case& c : cases) EXPECT_EQ(percent_decode(c.input), c.decoded) << c.input;
}

TEST(PercentEncoding, EncodeUriComponentKeepsOnlyUnreservedMarks) {
  struct Case {
    std::string_view input;
    std::string_view encoded;
  };
  // Characters outside the unreserved set are encoded byte by byte in UTF-8, so one emoji gives
  // four escapes. The byte FF is not valid UTF-8 and is encoded as U+FFFD, so such input does not
  // survive a round trip.
  const Case cases[] = {
      {"AZaz09-_.!~*'()", "AZaz09-_.!~*'()"},
      {" /?#[]@&=+$,;:%\"<>", "%20%2F%3F%23%5B%5D%40%26%3D%2B%24%2C%3B%3A%25%22%3C%3E"},
      {"\xE2\x80\xA0", "%E2%80%A0"},
      {"\xF0\x9F\x98\x80", "%F0%9F%98%80"},
      {"\xFF", "%EF%BF%BD"},
      {std::string_view("\0\x7F", 2), "%00%7F"},
  };
  for (const Case& c : cases) EXPECT_EQ(encode_uri_component(c.input), c.encoded) << c.input;
  // For well-formed UTF-8, decoding undoes encoding exactly.
  EXPECT_EQ(percent_decode(encode_uri_component("a b/\xC3\xA9")), "a b/\xC3\xA9");
}

}  // namespace
}  // namespace veyra::url
