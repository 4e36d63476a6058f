#include "veyra/scripts/template.hpp"

#include <gtest/gtest.h>

namespace veyra::scripts {
namespace {

TEST(ScriptTemplate, FillsJsonAndRawPlaceholdersEverywhere) {
  const auto out = render("a(__TEMPLATE_key__); b(__TEMPLATE_key__); __RAW_fn__; __TEMPLATE_unused_here__",
                          {{"key", boost::json::value("k'\\y")}, {"fn", Raw{"function f() {}"}}, {"missing", Raw{"x"}}});
  EXPECT_EQ(out,
            "a(JSON.parse('\"k\\'\\\\\\\\y\"')); b(JSON.parse('\"k\\'\\\\\\\\y\"')); function f() {}; "
            "__TEMPLATE_unused_here__");
}

TEST(ScriptTemplate, ValuesAreNeverScannedAgain) {
  // A value that holds a placeholder (a page-given string, a spliced script)
  // goes in as it is; the placeholder it carries is not filled.
  const auto out = render("__RAW_a__|__TEMPLATE_b__|__RAW_b__",
                          {{"a", Raw{"__RAW_b__"}}, {"b", boost::json::value("__RAW_b__")}, {"b", Raw{"x"}}});
  EXPECT_EQ(out, "__RAW_b__|JSON.parse('\"__RAW_b__\"')|x");
}

TEST(ScriptTemplate, AValueNeverCompletesAPlaceholderWithTheTextAfterIt) {
  // The value ends where a placeholder would begin; the template goes on with
  // the rest of one. Together they read "__RAW_b__", which stays as it is.
  EXPECT_EQ(render("__RAW_a__b__", {{"a", Raw{"__RAW_"}}, {"b", Raw{"x"}}}), "__RAW_b__");
  EXPECT_EQ(render("__TEMPLATE_a__", {{"a", boost::json::value("__TEMPLATE_a__")}}),
            "JSON.parse('\"__TEMPLATE_a__\"')");
}

TEST(ScriptTemplate, TextAroundMarkersIsKept) {
  EXPECT_EQ(render("a__b __TEMPLATE_ __RAW_x", {{"x", Raw{"y"}}}), "a__b __TEMPLATE_ __RAW_x");
  EXPECT_EQ(render("___RAW_x__", {{"x", Raw{"y"}}}), "_y");
}

TEST(ScriptTemplate, ObjectsBecomeJsonParseExpressions) {
  boost::json::object pattern{{"pattern", "brownfield"}};
  EXPECT_EQ(json_parse_expression(pattern), "JSON.parse('{\"pattern\":\"brownfield\"}')");
}

}  // namespace
}  // namespace veyra::scripts
