// Access decisions from a small policy: the edge cases of the matching rules
// (whole-label globs, local against remote, denies by context, "*." host
// patterns, the exempt channel fetch, application commands).

#include "veyra/ipc/access/access_check.hpp"
#include "veyra/ipc/access/core_manifests.hpp"
#include "veyra/ipc/access/policy_json.hpp"
#include "veyra/ipc/access/resolve.hpp"

#include <gtest/gtest.h>

namespace veyra::acl {
namespace {

// Builds access authorities from policy JSON and checks which calls they let through and which
// entries they return. Policy text goes through authority_for, which resolves it against the core
// manifests; a call is then a command, a window label, a web view label and a classified origin,
// put to check_access for a verdict or to resolve_access for the matching entries. This policy
// sets grants against denies: title is granted to local pages in main but denied to remote ones,
// while set_size is both granted and denied locally.
constexpr std::string_view kPolicy = R"({"capabilities": [
  {"identifier": "main-local", "windows": ["main"], "local": true,
   "permissions": ["core:window:allow-title", "core:window:allow-is-focused", "core:window:allow-set-size"]},
  {"identifier": "subdomains", "windows": ["main"], "local": false,
   "remote": {"urls": ["https://*.example.com"]}, "permissions": ["core:window:allow-is-maximized"]},
  {"identifier": "deny-remote", "windows": ["*"], "local": false,
   "remote": {"urls": ["https://*.example.com"]}, "permissions": ["core:window:deny-title"]},
  {"identifier": "deny-local", "windows": ["*"], "local": true, "permissions": ["core:window:deny-set-size"]},
  {"identifier": "panels", "windows": [], "webviews": ["panel-*"], "local": true,
   "permissions": ["core:webview:allow-print"]}
]})";

// Loads the policy for the platform the test runs on. EXPECT is used since ASSERT returns without
// a value and cannot stand in a function that returns one; a policy that fails to load is
// therefore reported and the test continues with empty tables.
RuntimeAuthority authority_for(std::string_view policy) {
  auto tables = load_policy(policy, core_manifests(), kThisPlatform);
  EXPECT_TRUE(tables.has_value()) << (tables ? "" : tables.error().text());
  // The check before the dereference matters: after a failed load there is no value to move from.
  return RuntimeAuthority(core_manifests(), tables ? std::move(*tables) : ResolvedTables{});
}

// One call and the verdict it should get. The origin is kept as serialized text and classified in
// the loop, so the cases cover classification and matching together.
struct Case {
  const char* name;
  std::string_view command, window, webview, origin;
  AccessVerdict verdict;
};

TEST(AccessDecision, EdgeCasesOfTheMatchingRules) {
  const RuntimeAuthority authority = authority_for(kPolicy);
  const Case cases[] = {
      {"a local page in main may read the title", "plugin:window|title", "main", "main", "veyra://localhost",
       AccessVerdict::allowed},
      {"the window pattern main does not match main-2", "plugin:window|title", "main-2", "main-2",
       "veyra://localhost", AccessVerdict::refused},
      {"a remote page in main gets nothing of a local grant", "plugin:window|is_focused", "main", "main",
       "https://app.example.com", AccessVerdict::refused},
      {"a remote deny does not refuse a local call", "plugin:window|title", "main", "main", "veyra://localhost:1430",
       AccessVerdict::allowed},
      {"a local deny refuses a local call the allowed table lists", "plugin:window|set_size", "main", "main",
       "veyra://localhost", AccessVerdict::refused},
      {"a *. host pattern accepts a subdomain", "plugin:window|is_maximized", "main", "main",
       "https://app.example.com", AccessVerdict::allowed},
      {"a *. host pattern accepts a deeper subdomain", "plugin:window|is_maximized", "main", "main",
       "https://a.b.example.com", AccessVerdict::allowed},
      {"a *. host pattern refuses the bare domain", "plugin:window|is_maximized", "main", "main",
       "https://example.com", AccessVerdict::refused},
      {"a pattern without a port refuses another port", "plugin:window|is_maximized", "main", "main",
       "https://app.example.com:8443", AccessVerdict::refused},
      {"a pattern for https refuses http", "plugin:window|is_maximized", "main", "main", "http://app.example.com",
       AccessVerdict::refused},
      {"an opaque origin matches no remote pattern", "plugin:window|is_maximized", "main", "main", "null",
       AccessVerdict::refused},
      {"a remote grant does not reach local pages", "plugin:window|is_maximized", "main", "main",
       "veyra://localhost", AccessVerdict::refused},
      {"a remote deny refuses the remote page", "plugin:window|title", "main", "main", "https://app.example.com",
       AccessVerdict::refused},
      {"a web view pattern suffices without a window pattern", "plugin:webview|print", "other", "panel-1",
       "veyra://localhost", AccessVerdict::allowed},
      {"* in a label glob also matches /", "plugin:webview|print", "other", "panel-a/b", "veyra://localhost",
       AccessVerdict::allowed},
      {"a web view pattern matches the whole label", "plugin:webview|print", "other", "panel", "veyra://localhost",
       AccessVerdict::refused},
      {"a command no capability grants is refused", "plugin:window|close", "main", "main", "veyra://localhost",
       AccessVerdict::refused},
      {"the channel fetch is exempt for remote pages", "plugin:__VEYRA_CHANNEL__|fetch", "main", "main",
       "https://evil.test", AccessVerdict::exempt},
      {"the channel fetch is exempt in any window", "plugin:__VEYRA_CHANNEL__|fetch", "x", "y", "null",
       AccessVerdict::exempt},
      {"a look-alike of the channel fetch is checked", "plugin:__VEYRA_CHANNEL__|fetch2", "main", "main",
       "veyra://localhost", AccessVerdict::refused},
      {"an application command from a local page is not checked", "greet", "main", "main", "veyra://localhost",
       AccessVerdict::unchecked},
      {"an application command from a remote page is checked", "greet", "main", "main", "https://app.example.com",
       AccessVerdict::refused},
  };
  for (const Case& c : cases) {
    const Origin origin = classify_origin(c.origin);
    const AccessCheck check = check_access(authority, c.command, c.window, c.webview, origin);
    // EXPECT lets the loop go on after a mismatch, and the case name tells which row failed.
    EXPECT_EQ(check.verdict, c.verdict) << c.name;
    // Neither an exempt nor a refused call carries entries. An unchecked verdict is left out of
    // both conditions, so nothing is asserted about its entries.
    if (c.verdict == AccessVerdict::exempt || c.verdict == AccessVerdict::refused) {
      EXPECT_FALSE(check.entries.has_value()) << c.name;
    }
    if (c.verdict == AccessVerdict::allowed) {
      EXPECT_TRUE(check.entries.has_value()) << c.name;
    }
  }
}

TEST(AccessDecision, KeepsOnlyTheEntriesThatMatchTheCall) {
  const RuntimeAuthority authority = authority_for(R"({"capabilities": [
    {"identifier": "a", "windows": ["main"], "local": true, "permissions": ["core:path:allow-join"]},
    {"identifier": "b", "windows": ["main", "other"], "local": true, "remote": {"urls": ["https://a.test"]},
     "permissions": ["core:path:allow-join"]},
    {"identifier": "c", "windows": ["other"], "local": true, "permissions": ["core:path:allow-join"]}]})");
  // Capability b counts twice, once for its local context and once for its remote URL: 1 for a, 2
  // for b and 1 for c make 4.
  ASSERT_EQ(authority.allowed().at("plugin:path|join").size(), 4u);
  const auto access = authority.resolve_access("plugin:path|join", "main", "main", Origin::local());
  ASSERT_TRUE(access.has_value());
  // A local call from main keeps a and the local half of b. The remote half of b fails on context
  // and c fails on its window. The two that stay are in policy order.
  ASSERT_EQ(access->size(), 2u);
  EXPECT_EQ((*access)[0].windows, std::vector<std::string>{"main"});
  EXPECT_EQ((*access)[1].windows, (std::vector<std::string>{"main", "other"}));
  const auto remote = authority.resolve_access("plugin:path|join", "main", "main", classify_origin("https://a.test"));
  ASSERT_TRUE(remote.has_value());
  ASSERT_EQ(remote->size(), 1u);
  // The source is the pattern text as the policy wrote it, without the trailing slash a parsed URL
  // would show.
  EXPECT_EQ((*remote)[0].context.remote->source, "https://a.test");
}

// Nine matching entries must come back complete and in order, so that a result too long for inline
// storage loses none of them.
TEST(AccessDecision, KeepsMoreEntriesThanFitInline) {
  std::string policy = R"({"capabilities": [)";
  for (int i = 0; i < 9; ++i) {
    // The window main matches each entry through "*", while the first label, m0 to m8, tells the
    // entries apart. Sharing the identifier "c" does not merge them. The comma goes before each
    // item except the first, and the std::string is needed because two character pointers cannot
    // be added.
    policy += (i ? "," : "") + std::string(R"({"identifier": "c", "windows": ["m)") + std::to_string(i) +
              R"(", "*"], "local": true, "permissions": ["core:path:allow-join"]})";
  }
  policy += "]}";
  const RuntimeAuthority authority = authority_for(policy);
  const auto access = authority.resolve_access("plugin:path|join", "main", "main", Origin::local());
  ASSERT_TRUE(access.has_value());
  ASSERT_EQ(access->size(), 9u);
  // The last entry is the one a cut-off or reordered result would get wrong.
  EXPECT_EQ((*access)[8].windows.front(), "m8");
}

TEST(AccessDecision, RefusalText) {
  EXPECT_EQ(refusal_text("plugin:window|is_maximized"), "Command plugin:window|is_maximized not allowed by ACL");
}

TEST(AccessDecision, DefaultAuthorityRefusesEveryCommand) {
  const RuntimeAuthority authority;
  // Without any tables there is no grant to find, so even a local call gets an empty result, which
  // stands for refusal.
  EXPECT_FALSE(authority.resolve_access("plugin:window|title", "main", "main", Origin::local()));
}

}  // namespace
}  // namespace veyra::acl
