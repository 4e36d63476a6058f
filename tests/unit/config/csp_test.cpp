/*
 * Checks how policies, directive source lists and headers are written as text and changed. Sources
 * come in two shapes, a list or one inline text, and the tests hold to_text, contains and extend
 * to a fixed result for both. Csp::directives turns a map of such sources into a single policy
 * text, keeping the map's order. The header half fills a HeaderConfig and lets configured_headers
 * turn it into name and value pairs.
 */
#include "veyra/config/csp.hpp"
#include "veyra/config/header_config.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace veyra::config {
namespace {

TEST(Csp, TextForms) {
  EXPECT_EQ(Csp::policy("default-src 'self'; img-src *").to_text(), "default-src 'self'; img-src *");
  // The double blank in the inline sources must survive, since that form is written out verbatim,
  // while list sources are joined by one blank. An empty list still gets the blank after its
  // directive's name, so the expected text ends in `sandbox `.
  const Csp map = Csp::directives({
      {"default-src", CspDirectiveSources::list({"'self'", "https:"})},
      {"script-src", CspDirectiveSources::inline_text("'self'  'unsafe-eval'")},
      {"sandbox", CspDirectiveSources::list({})},
  });
  EXPECT_EQ(map.to_text(), "default-src 'self' https:; script-src 'self'  'unsafe-eval'; sandbox ");
  EXPECT_EQ(Csp::directives({}).to_text(), "");
}

TEST(CspDirectiveSources, ContainsComparesWholeSources) {
  const auto list = CspDirectiveSources::list({"'self'", "https://a.b"});
  EXPECT_TRUE(list.contains("'self'"));
  EXPECT_FALSE(list.contains("self"));
  EXPECT_FALSE(list.contains("https://a"));

  struct Case {
    std::string text;
    bool contains_self;
  };
  // Sources in an inline text are whole words between blanks or tabs, never substrings: `'self'x
  // y` holds `'self'x` and `y`, and neither equals `'self'`.
  const Case cases[] = {
      {"'self'", true},  // a lone source counts too
      {"'self' https:", true},
      {"https: 'self'", true},
      {"a 'self' b", true},
      {"a\t'self'", true},
      {"'self'x y", false},
      {"y x'self'", false},
      {"", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CspDirectiveSources::inline_text(c.text).contains("'self'"), c.contains_self) << c.text;
  }
}

TEST(CspDirectiveSources, ExtendAppendsAfterThePresentSources) {
  auto list = CspDirectiveSources::list({"'self'"});
  const std::vector<std::string> more{"'nonce-1'", "'sha256-x'"};
  list.extend(more);
  EXPECT_EQ(list, CspDirectiveSources::list({"'self'", "'nonce-1'", "'sha256-x'"}));

  // An inline text grows by one blank and one source at a time and stays inline, so the result is
  // compared with inline_text and not with list.
  auto text = CspDirectiveSources::inline_text("'self'");
  text.extend(more);
  text.extend({"'nonce-2'"});
  EXPECT_EQ(text, CspDirectiveSources::inline_text("'self' 'nonce-1' 'sha256-x' 'nonce-2'"));
  EXPECT_EQ(text.to_text(), "'self' 'nonce-1' 'sha256-x' 'nonce-2'");
}

TEST(CspDirectiveMap, KeepsInsertionOrderAndCreatesMissingDirectives) {
  CspDirectiveMap map{{"img-src", CspDirectiveSources::list({"*"})}};
  map.entry("script-src").extend({"'self'"});
  // Assigning to a key that is present replaces its value in place, so img-src stays ahead of the
  // script-src that entry has just appended.
  map.insert_or_assign("img-src", CspDirectiveSources::inline_text("data:"));
  EXPECT_EQ(Csp::directives(map).to_text(), "img-src data:; script-src 'self'");
  EXPECT_EQ(map.find("style-src"), nullptr);
  EXPECT_EQ(map.size(), 2u);
}

TEST(DisabledCspModificationKind, CanModify) {
  EXPECT_TRUE(DisabledCspModificationKind{}.can_modify("script-src"));
  EXPECT_TRUE(DisabledCspModificationKind::flag(false).can_modify("style-src"));
  EXPECT_FALSE(DisabledCspModificationKind::flag(true).can_modify("script-src"));
  // A list locks just the directives it names, so an empty list locks nothing, like flag(false)
  // and the default value.
  const auto list = DisabledCspModificationKind::list({"script-src"});
  EXPECT_FALSE(list.can_modify("script-src"));
  EXPECT_TRUE(list.can_modify("style-src"));
  EXPECT_TRUE(DisabledCspModificationKind::list({}).can_modify("script-src"));
}

TEST(HeaderSource, TextForms) {
  EXPECT_EQ((HeaderSource{HeaderSource::Inline{"nosniff"}}).to_text(), "nosniff");
  EXPECT_EQ((HeaderSource{HeaderSource::List{{"GET", "POST", "PUT"}}}).to_text(), "GET, POST, PUT");
  EXPECT_EQ((HeaderSource{HeaderSource::Map{{{"camera", "()"}, {"geolocation", "(self)"}}}}).to_text(),
            "camera (); geolocation (self)");
  EXPECT_EQ((HeaderSource{HeaderSource::List{}}).to_text(), "");
}

TEST(HeaderConfig, ConfiguredHeadersComeInTheirFixedOrder) {
  HeaderConfig config;
  // The custom header is set first but expected last: the order comes from configured_headers and
  // not from the assignments.
  config.veyra_custom_header = HeaderSource{HeaderSource::Inline{"x"}};
  config.access_control_allow_methods = HeaderSource{HeaderSource::List{{"GET", "POST"}}};
  config.permissions_policy = HeaderSource{HeaderSource::Map{{{"camera", "()"}}}};
  const auto headers = configured_headers(config);
  ASSERT_EQ(headers.size(), 3u);
  EXPECT_EQ(headers[0].name, "Access-Control-Allow-Methods");
  EXPECT_EQ(headers[0].value, "GET, POST");
  EXPECT_EQ(headers[1].name, "Permissions-Policy");
  EXPECT_EQ(headers[1].value, "camera ()");
  EXPECT_EQ(headers[2].name, "Veyra-Custom-Header");
  EXPECT_TRUE(configured_headers(HeaderConfig{}).empty());
}

}  // namespace
}  // namespace veyra::config
