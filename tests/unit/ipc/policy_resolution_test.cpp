// Resolution of manifests and capabilities into the tables: the naming rules
// of the core permissions, platforms, denies, scopes and policy errors.

#include "veyra/ipc/access/core_manifests.hpp"
#include "veyra/ipc/access/policy_json.hpp"
#include "veyra/ipc/access/resolve.hpp"
#include "veyra/ipc/runtime_authority.hpp"

#include <gtest/gtest.h>

#include <set>

namespace veyra::acl {
namespace {

// Drives policies and manifests through resolution and checks the tables, or the error text, that
// come out. Policies written as JSON go through load_policy; manifests and capabilities built by
// hand go to resolve directly. Tests that expect success with JSON use resolved(), which unwraps
// the result, while the error tests look at the result themselves. keys() strips a table down to
// its command keys, in the form "plugin:window|close", so that a test can ask which commands are
// present without regard to their entries. The scope test goes one step further and reads the
// scopes back through a RuntimeAuthority.
std::set<std::string> keys(const CommandTable& table) {
  std::set<std::string> out;
  for (const auto& [key, entries] : table) out.insert(key);
  return out;
}

// A policy that fails to load is recorded as a failure with its error text, and empty tables are
// returned so that the calling test goes on. A later at() on those empty tables then throws, which
// ends that test as well.
ResolvedTables resolved(std::string_view policy) {
  auto tables = load_policy(policy, core_manifests(), kThisPlatform);
  EXPECT_TRUE(tables.has_value()) << (tables ? "" : tables.error().text());
  return tables ? std::move(*tables) : ResolvedTables{};
}

TEST(PolicyResolution, CorePermissionsFollowTheNamingRule) {
  const Manifests manifests = core_manifests();
  const Manifest& menu = manifests.at("core:menu");
  const Permission& allow = menu.permissions.at("allow-set-as-app-menu");
  // The id is written with dashes and the command with underscores: allow-set-as-app-menu grants
  // set_as_app_menu. Only the list that the prefix names is filled.
  EXPECT_EQ(allow.allow, std::vector<std::string>{"set_as_app_menu"});
  EXPECT_TRUE(allow.deny.empty());
  const Permission& deny = menu.permissions.at("deny-set-as-app-menu");
  EXPECT_EQ(deny.deny, std::vector<std::string>{"set_as_app_menu"});
  EXPECT_TRUE(deny.allow.empty());
  // Every permission allows or denies exactly the command its name says.
  for (const auto& [name, manifest] : manifests) {
    for (const auto& [id, permission] : manifest.permissions) {
      // An id without the "allow-" prefix is taken to be a deny. at(0) throws when the expected
      // list is empty, so a permission that fills the wrong list fails the test here. The id is
      // then rebuilt from the command and compared, which runs the naming rule in the other
      // direction.
      const bool allows = id.starts_with("allow-");
      const std::string& command = allows ? permission.allow.at(0) : permission.deny.at(0);
      EXPECT_EQ(id, permission_name(allows ? "allow" : "deny", command)) << name;
    }
  }
  // The default set of "core" names the default sets of the other manifests instead of single
  // permissions. The comparison is between vectors, so the order counts too.
  EXPECT_EQ(manifests.at("core").default_set->permissions,
            (std::vector<std::string>{"core:app:default", "core:event:default", "core:image:default",
                                      "core:menu:default", "core:path:default", "core:resources:default",
                                      "core:tray:default", "core:webview:default", "core:window:default"}));
}

TEST(PolicyResolution, GrantsDeniesAndPlatforms) {
  // Capability x lists only linux and mac lists only Apple platforms, so the expectations below
  // hold where kThisPlatform is Linux. x is both local and remote, which gives its commands two
  // contexts. tray has no platform list and applies everywhere.
  const ResolvedTables tables = resolved(R"({"capabilities": [
    {"identifier": "x", "windows": ["main-*"], "webviews": [], "local": true,
     "remote": {"urls": ["https://*.example.com"]},
     "permissions": ["core:event:default", "core:window:allow-set-title", "core:window:deny-close"],
     "platforms": ["linux"]},
    {"identifier": "mac", "windows": ["*"], "local": true, "permissions": ["core:app:allow-app-hide"],
     "platforms": ["macOS", "iOS"]},
    {"identifier": "tray", "windows": ["main"], "local": true, "permissions": ["core:tray:default"]}]})");
  // Only the deny-close permission fills this table; the commands that x and tray allow do not
  // leak into it.
  EXPECT_EQ(keys(tables.denied), std::set<std::string>{"plugin:window|close"});
  const std::set<std::string> allowed = keys(tables.allowed);
  EXPECT_TRUE(allowed.contains("plugin:window|set_title"));
  // No permission here names emit_to. It arrives through the expansion of the set
  // core:event:default.
  EXPECT_TRUE(allowed.contains("plugin:event|emit_to"));
  EXPECT_FALSE(allowed.contains("plugin:app|app_hide")) << "a capability for other platforms is left out";
  EXPECT_TRUE(allowed.contains("plugin:tray|set_icon_with_as_template")) << "tray permissions have no platform limit";
  // One entry per context, carrying the capability's windows and web views.
  const auto& set_title = tables.allowed.at("plugin:window|set_title");
  // "local": true gives one entry and the single remote URL gives another, with the local one
  // first. The size is asserted because the lines below index both.
  ASSERT_EQ(set_title.size(), 2u);
  EXPECT_TRUE(set_title[0].context.is_local());
  EXPECT_EQ(set_title[1].context.remote->source, "https://*.example.com");
  EXPECT_EQ(set_title[1].windows, std::vector<std::string>{"main-*"});
  const auto& close = tables.denied.at("plugin:window|close");
  EXPECT_EQ(close.size(), 2u) << "a deny goes into the denied table with its capability's contexts";
}

TEST(PolicyResolution, TheSameGrantTwiceIsOneEntry) {
  // The command title is reached by three routes: through core:window:default, by its own
  // permission, and through core:default, which includes core:window:default again. All three have
  // the same window and context, so they must merge into one entry.
  const ResolvedTables tables = resolved(R"({"capabilities": [
    {"identifier": "a", "windows": ["main"], "local": true,
     "permissions": ["core:window:default", "core:window:allow-title", "core:default"]}]})");
  EXPECT_EQ(tables.allowed.at("plugin:window|title").size(), 1u);
}

TEST(PolicyResolution, ScopedEntriesGetScopesAndStateRegistries) {
  // A permission may be a plain string or an object that adds scope values. Only the object form
  // is used for join, so dirname is the control that must stay without a scope id.
  const ResolvedTables tables = resolved(R"({"capabilities": [
    {"identifier": "a", "windows": ["main"], "local": true, "permissions": [
      {"identifier": "core:path:allow-join", "allow": [{"path": "$HOME/*"}], "deny": ["/etc"]},
      "core:path:allow-dirname"]}]})");
  const auto& join = tables.allowed.at("plugin:path|join");
  ASSERT_EQ(join.size(), 1u);
  ASSERT_TRUE(join[0].scope_id.has_value());
  EXPECT_FALSE(tables.allowed.at("plugin:path|dirname")[0].scope_id.has_value());
  const std::uint64_t id = *join[0].scope_id;
  // The authority is given its own copy of the tables, since the local ones are const and can't be
  // moved from.
  const RuntimeAuthority authority(core_manifests(), ResolvedTables(tables));
  const ResolvedScope* scope = authority.command_scope(id);
  ASSERT_NE(scope, nullptr);
  ASSERT_EQ(scope->allow.size(), 1u);
  // Scope values are kept as the JSON that the policy held, here an object in allow and a plain
  // string in deny. "$HOME" is still unexpanded at this point.
  EXPECT_EQ(scope->allow[0].at("path").as_string(), "$HOME/*");
  EXPECT_EQ(scope->deny, std::vector<boost::json::value>{"/etc"});
  // The id leads to both a scope and a state registry. Only one entry in this policy has a scope,
  // so id + 1 was never handed out and both lookups must answer null.
  EXPECT_NE(authority.scope_state(id), nullptr);
  EXPECT_EQ(authority.scope_state(id + 1), nullptr);
  EXPECT_EQ(authority.command_scope(id + 1), nullptr);
}

TEST(PolicyResolution, PermissionsOfScopeValuesAloneAreGlobalScopes) {
  Manifests manifests = core_manifests();
  Manifest fs;
  // The second field holds the allowed commands and the fourth the allowed scope values.
  // scope-home therefore has a value but no command to attach it to, while allow-read has a
  // command but no scope.
  fs.permissions.emplace("scope-home", Permission{"scope-home", {}, {}, {"$HOME"}, {}});
  fs.permissions.emplace("allow-read", Permission{"allow-read", {"read"}, {}, {}, {}});
  manifests.emplace("fs", std::move(fs));
  const Capability capability{"a", {"main"}, {}, true, {}, {{"fs:scope-home", {}, {}}, {"fs:allow-read", {}, {}}}, {}};
  // The span looks at the local capability without copying it, so the capability has to outlive
  // the call.
  auto tables = resolve(manifests, std::span(&capability, 1), kThisPlatform);
  ASSERT_TRUE(tables.has_value());
  // The value is filed under the plugin name "fs", not under the permission id "fs:scope-home",
  // and so belongs to the plugin as a whole instead of one command.
  EXPECT_EQ(tables->global_scopes.at("fs").allow, std::vector<boost::json::value>{"$HOME"});
  EXPECT_TRUE(tables->allowed.contains("plugin:fs|read"));
}

TEST(PolicyResolution, Errors) {
  struct Case {
    const char* name;
    std::string_view policy;
    std::string_view text;
  };
  // Structural errors give the path to the offending member, with indexes from zero: the number 1
  // in the first capability's window list is `capabilities[0].windows[0]`. Errors in a well-formed
  // policy quote the unknown or invalid value instead.
  const Case cases[] = {
      {"not JSON", "{", "the policy is not valid JSON: "},
      {"no capabilities", "{}", "`policy.capabilities` is missing or has the wrong type"},
      {"windows missing", R"({"capabilities": [{"identifier": "a", "local": true, "permissions": []}]})",
       "`capabilities[0].windows` is missing or has the wrong type"},
      {"a window that is not text",
       R"({"capabilities": [{"identifier": "a", "windows": [1], "local": true, "permissions": []}]})",
       "`capabilities[0].windows[0]` is missing or has the wrong type"},
      {"local not a bool",
       R"({"capabilities": [{"identifier": "a", "windows": [], "local": "yes", "permissions": []}]})",
       "`capabilities[0].local` is missing or has the wrong type"},
      {"an entry without identifier",
       R"({"capabilities": [{"identifier": "a", "windows": [], "local": true, "permissions": [{"allow": []}]}]})",
       "`capabilities[0].permissions[0].identifier` is missing or has the wrong type"},
      {"unknown permission",
       R"({"capabilities": [{"identifier": "a", "windows": [], "local": true, "permissions": ["core:window:allow-fly"]}]})",
       "unknown permission `core:window:allow-fly`"},
      {"unknown manifest",
       R"({"capabilities": [{"identifier": "a", "windows": [], "local": true, "permissions": ["shell:default"]}]})",
       "unknown permission `shell:default`"},
      {"a permission of the application's own manifest",
       R"({"capabilities": [{"identifier": "a", "windows": [], "local": true, "permissions": ["default"]}]})",
       "unknown permission `default`"},
      {"bad remote pattern",
       R"({"capabilities": [{"identifier": "a", "windows": [], "local": false, "remote": {"urls": ["https://(["]},
          "permissions": []}]})",
       "invalid remote URL pattern `https://([`"},
      {"unknown platform",
       R"({"capabilities": [{"identifier": "a", "windows": [], "local": true, "permissions": [], "platforms": ["plan9"]}]})",
       "unknown platform `plan9`"},
  };
  for (const Case& c : cases) {
    auto tables = load_policy(c.policy, core_manifests(), kThisPlatform);
    // An assertion, because error() may only be read when there are no tables. The first policy
    // that loads by mistake ends the test.
    ASSERT_FALSE(tables.has_value()) << c.name;
    // Only the start of the text is compared, since the text for invalid JSON ends with a detail
    // that the table does not fix.
    EXPECT_TRUE(tables.error().text().starts_with(c.text)) << c.name << ": " << tables.error().text();
  }
}

TEST(PolicyResolution, ASetThatIncludesItselfIsAnError) {
  Manifests manifests;
  Manifest m;
  m.permissions.emplace("allow-x", Permission{"allow-x", {"x"}, {}, {}, {}});
  // Set a leads to b and b leads back to a, so expansion that did not watch for sets already open
  // would never end. Names inside a set carry no manifest prefix, yet the error reports the full
  // name `p:a`, the set that was entered a second time.
  m.permission_sets.emplace("a", PermissionSet{"a", {"allow-x", "b"}});
  m.permission_sets.emplace("b", PermissionSet{"b", {"a"}});
  manifests.emplace("p", std::move(m));
  const Capability capability{"c", {"main"}, {}, true, {}, {{"p:a", {}, {}}}, {}};
  auto tables = resolve(manifests, std::span(&capability, 1), kThisPlatform);
  ASSERT_FALSE(tables.has_value());
  EXPECT_EQ(tables.error().text(), "permission set `p:a` includes itself");
}

}  // namespace
}  // namespace veyra::acl
