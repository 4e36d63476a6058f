/*
 * Checks glob_match against a table of pattern, label and expected answer, covering stars, single
 * characters, classes and escapes. The pattern has to cover the whole label, so "main" matches
 * neither "main2" nor "xmain".
 */
#include <gtest/gtest.h>

#include "veyra/url/glob.hpp"

namespace veyra::url {
namespace {

TEST(GlobMatch, MatchesWholeLabels) {
  struct Case {
    std::string_view pattern;
    std::string_view label;
    bool match;
  };
  // A star also crosses slashes: "a*b*c" matches "a/b/x/c". The last row has many stars and no
  // final b, which makes a matcher that retries every split take exponential time.
  const Case cases[] = {
      {"main", "main", true},
      {"main", "main2", false},
      {"main", "xmain", false},
      {"*", "", true},
      {"*", "any/thing", true},
      {"win*", "window-1", true},
      {"win*", "wi", false},
      {"*-child", "parent/x-child", true},
      {"a*b*c", "a/b/x/c", true},
      {"a*b*c", "a/c/b", false},
      {"**", "x", true},
      {"?", "", false},
      {"?", "\xC3\xA9", true},  // one code point, two bytes
      {"?", "ab", false},
      {"label-?", "label-7", true},
      {"[abc]1", "b1", true},
      {"[abc]1", "d1", false},
      {"[a-c]", "b", true},
      {"[!a-c]", "b", false},
      {"[^a-c]", "z", true},
      {"[]]", "]", true},
      {"[a-]", "-", true},
      {"[\xC3\xA0-\xC3\xBF]", "\xC3\xA9", true},
      {"[abc", "[abc", true},  // an unclosed class is literal
      {"\\*", "*", true},
      {"\\*", "x", false},
      {"a\\?", "a?", true},
      {"*a*a*a*a*a*a*b", std::string_view("aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"), false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(glob_match(c.pattern, c.label), c.match) << c.pattern << " vs " << c.label;
  }
}

}  // namespace
}  // namespace veyra::url
