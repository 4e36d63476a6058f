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

TEST(ScriptTemplate, ObjectsBecomeJsonParseExpressions) {
  boost::json::object pattern{{"pattern", "brownfield"}};
  EXPECT_EQ(json_parse_expression(pattern), "JSON.parse('{\"pattern\":\"brownfield\"}')");
}

}  // namespace
}  // namespace veyra::scripts
