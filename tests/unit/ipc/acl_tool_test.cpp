// veyra-acl's answer lines for the product's tables and for malformed lines.

#include "decide.hpp"
#include "tovenmark/access_tables.hpp"
#include "veyra/ipc/access/core_manifests.hpp"

#include <gtest/gtest.h>

namespace veyra::acl_tool {
namespace {

// Passes single request lines to answer() and compares the text that comes back with the expected
// JSON. The authority is built once from the product's own access tables and the core manifests,
// and all cases share it. A usable line yields the origin's class, whether the call is allowed and
// the refusal text or null; an unusable one yields an object with just an error.
TEST(AclTool, AnswerLines) {
  const RuntimeAuthority authority(acl::core_manifests(), acl::to_resolved(tovenmark::access_tables()));
  struct Case {
    const char* name;
    std::string_view line;
    std::string_view answer;
  };
  // Exempt and unchecked calls look the same as granted ones here: allowed is true and answer is
  // null. In these raw strings \" and \n are JSON escapes, so the command holds a real quote and
  // line break, which the answer has to escape again. The malformed lines go from text that does
  // not parse, through a value that is not an object, to a member that is missing or has the wrong
  // type; null counts as a wrong type, not as missing.
  const Case cases[] = {
      {"a local page in main",
       R"({"command": "plugin:window|title", "window": "main", "webview": "main", "origin": "veyra://localhost"})",
       R"({"origin":"local","allowed":true,"answer":null})"},
      {"a local page in another window",
       R"({"command": "plugin:window|title", "window": "main-2", "webview": "main-2", "origin": "veyra://localhost"})",
       R"({"origin":"local","allowed":false,"answer":"Command plugin:window|title not allowed by ACL"})"},
      {"the remote page",
       R"({"command": "plugin:window|title", "window": "main", "webview": "main", "origin": "https://a.example.com:8443"})",
       R"({"origin":"remote","allowed":false,"answer":"Command plugin:window|title not allowed by ACL"})"},
      {"an opaque origin",
       R"({"command": "plugin:path|join", "window": "main", "webview": "main", "origin": "null"})",
       R"({"origin":"remote","allowed":false,"answer":"Command plugin:path|join not allowed by ACL"})"},
      {"the channel fetch is exempt",
       R"({"command": "plugin:__VEYRA_CHANNEL__|fetch", "window": "w", "webview": "v", "origin": "null"})",
       R"({"origin":"remote","allowed":true,"answer":null})"},
      {"a local application command is not checked",
       R"({"command": "greet", "window": "other", "webview": "other", "origin": "veyra://localhost"})",
       R"({"origin":"local","allowed":true,"answer":null})"},
      {"a tray command passes the check",
       R"({"command": "plugin:tray|new", "window": "main", "webview": "main", "origin": "veyra://localhost"})",
       R"({"origin":"local","allowed":true,"answer":null})"},
      {"quotes in a command are escaped in the answer",
       R"({"command": "plugin:x|\"\n", "window": "main", "webview": "main", "origin": "https://a.test"})",
       R"({"origin":"remote","allowed":false,"answer":"Command plugin:x|\"\n not allowed by ACL"})"},
      {"members in another order, and more of them",
       R"({"origin": "veyra://localhost", "extra": 1, "webview": "main", "window": "main", "command": "plugin:app|name"})",
       R"({"origin":"local","allowed":true,"answer":null})"},
      {"not JSON", "{", R"({"error":"the line is not valid JSON"})"},
      {"an empty line", "", R"({"error":"the line is not valid JSON"})"},
      {"not an object", "[]", R"({"error":"the line is not a JSON object"})"},
      {"a missing member", R"({"command": "plugin:app|name", "window": "main", "webview": "main"})",
       R"({"error":"\"origin\" is missing"})"},
      {"a member that is not text", R"({"command": 1, "window": "main", "webview": "main", "origin": "null"})",
       R"({"error":"\"command\" must be a string"})"},
      {"null is not text", R"({"command": "x", "window": null, "webview": "main", "origin": "null"})",
       R"({"error":"\"window\" must be a string"})"},
  };
  // The comparison is by exact text, so the order of members and the lack of spaces in an answer
  // are part of what is fixed here.
  for (const Case& c : cases) EXPECT_EQ(answer(authority, c.line), c.answer) << c.name;
}

}  // namespace
}  // namespace veyra::acl_tool
