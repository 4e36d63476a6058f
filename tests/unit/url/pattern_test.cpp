// UrlPattern behaviour callers rely on beyond the shared test data: group
// values, error values, and bounded matching of pathological expressions.

#include <gtest/gtest.h>

#include <string>

#include "veyra/url/url_pattern.hpp"

namespace veyra::url {
namespace {

// Finds a group by name. An absent name is recorded as a test failure, so the nullopt returned for
// it cannot pass for a group that is present but did not take part.
std::optional<std::string> group(const UrlPatternComponentResult& result, std::string_view name) {
  for (const auto& [key, value] : result.groups) {
    if (key == name) return value;
  }
  ADD_FAILURE() << "no group " << name;
  return std::nullopt;
}

TEST(UrlPattern, ExecReportsNamedNumberedAndMissingGroups) {
  // The unnamed star in the hostname is numbered "0", while the named groups keep their names. The
  // "?" makes the last group optional together with the slash before it, so "/users/42" matches
  // and leaves "tab" without a value.
  const std::optional<UrlPattern> pattern = UrlPattern::create("https://*.example.com/users/:id(\\d+)/:tab?");
  ASSERT_TRUE(pattern);
  const std::optional<UrlPatternResult> result = pattern->exec("https://api.example.com/users/42");
  ASSERT_TRUE(result);
  EXPECT_EQ(group(result->hostname, "0"), "api");
  EXPECT_EQ(group(result->pathname, "id"), "42");
  EXPECT_EQ(group(result->pathname, "tab"), std::nullopt);
  EXPECT_EQ(result->pathname.input, "/users/42");
  EXPECT_TRUE(pattern->test("https://a.b.example.com/users/7/posts"));
  // The hostname needs something before ".example.com"; the next URL fails because "x" is not \d+.
  EXPECT_FALSE(pattern->test("https://example.com/users/7"));
  EXPECT_FALSE(pattern->test("https://api.example.com/users/x"));
  EXPECT_FALSE(pattern->test("not a url"));
  EXPECT_TRUE(pattern->has_regexp_groups());
  EXPECT_EQ(pattern->pathname(), "/users/:id(\\d+)/:tab?");
}

TEST(UrlPattern, RelativePatternsAndInputsUseTheirBases) {
  // The pattern text has only a path, so protocol and hostname come from the base, which is why
  // example.org is refused below.
  const std::optional<UrlPattern> pattern = UrlPattern::create("/app/*", std::string_view("https://example.com"));
  ASSERT_TRUE(pattern);
  EXPECT_TRUE(pattern->test("https://example.com/app/x/y"));
  EXPECT_TRUE(pattern->test("app/z", std::string_view("https://example.com/")));
  EXPECT_FALSE(pattern->test("https://example.org/app/x"));
  UrlPatternInit input;
  input.protocol = "https";
  // The init is normalised before matching, so an upper-case hostname matches although ignore_case
  // is off.
  input.hostname = "EXAMPLE.com";
  input.pathname = "/app/q";
  EXPECT_TRUE(pattern->test(input));
}

TEST(UrlPattern, IgnoreCaseAppliesToPathSearchAndHash) {
  UrlPatternOptions options;
  options.ignore_case = true;
  const std::optional<UrlPattern> pattern =
      UrlPattern::create("https://example.com/Foo?Bar#Baz", std::nullopt, options);
  ASSERT_TRUE(pattern);
  EXPECT_TRUE(pattern->test("https://example.com/fOO?bAR#bAZ"));
  // Without the option, paths are compared case-sensitively.
  EXPECT_FALSE(UrlPattern::create("https://example.com/Foo")->test("https://example.com/foo"));
}

TEST(UrlPattern, RefusedPatternsSayWhy) {
  struct Case {
    std::string_view pattern;
    std::optional<std::string_view> base;
    PatternError error;
  };
  // Each row breaks one rule: a repeated name, a trailing backslash, an unclosed "(" or "{", a
  // port above 65535. (?R) is recursion that PCRE2 would accept but ECMAScript lacks, so it has to
  // be refused as well.
  const Case cases[] = {
      {"https://h/:a/:a", std::nullopt, PatternError::duplicate_group_name},
      {"https://h/\\", std::nullopt, PatternError::invalid_character},
      {"https://h/(a", std::nullopt, PatternError::invalid_character},
      {"https://h/{a", std::nullopt, PatternError::unexpected_token},
      {"/x", std::nullopt, PatternError::relative_without_base},
      {"/x", "not a url", PatternError::invalid_base_url},
      {"https://h/([)", std::nullopt, PatternError::invalid_regexp},
      {"https://h/((?R))", std::nullopt, PatternError::invalid_regexp},
      {"https://h:99999/", std::nullopt, PatternError::invalid_port},
      {"https://bad host/", std::nullopt, PatternError::invalid_hostname},
      {"ht tp://h/", std::nullopt, PatternError::invalid_protocol},
  };
  for (const Case& c : cases) {
    // Starts from a code that no row expects, so a create() that fails without writing the error
    // is noticed.
    PatternError error = PatternError::pattern_too_long;
    EXPECT_FALSE(UrlPattern::create(c.pattern, c.base, {}, &error)) << c.pattern;
    EXPECT_EQ(error, c.error) << c.pattern << ": " << to_text(error);
  }
  PatternError error{};
  EXPECT_FALSE(UrlPattern::create("https://h/" + std::string(70000, 'a'), std::nullopt, {}, &error));
  EXPECT_EQ(error, PatternError::pattern_too_long);

  const std::optional<UrlPattern> pattern = UrlPattern::create("https://h/*");
  ASSERT_TRUE(pattern);
  UrlPatternInit input;
  input.pathname = "/x";
  error = PatternError{};
  // A base goes with a string input only; an init carries its own base, so passing both is an
  // error and not a mismatch.
  EXPECT_FALSE(pattern->exec(input, std::string_view("https://h/"), &error));
  EXPECT_EQ(error, PatternError::base_url_with_init);
}

TEST(UrlPattern, CatastrophicBacktrackingGivesUpInsteadOfHanging) {
  // The nested quantifiers can split a run of a's in exponentially many ways, and all of them fail
  // at the "c". The match has to give up and answer false; the short input then shows that the
  // expression itself works.
  const std::optional<UrlPattern> pattern = UrlPattern::create("https://h/((?:(?:a|a)+)+)b");
  ASSERT_TRUE(pattern);
  EXPECT_FALSE(pattern->test("https://h/" + std::string(64, 'a') + "c"));
  EXPECT_TRUE(pattern->test("https://h/aaab"));
}

TEST(UrlPattern, CopiesShareTheCompiledPattern) {
  std::optional<UrlPattern> original = UrlPattern::create("https://h/:x");
  ASSERT_TRUE(original);
  const UrlPattern copy = *original;
  // Destroys the original before the copy is used, so the copy must keep the compiled expressions
  // alive by itself.
  original.reset();
  EXPECT_TRUE(copy.test("https://h/y"));
}

}  // namespace
}  // namespace veyra::url
