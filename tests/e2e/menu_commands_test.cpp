// Menus built by a page, in the real shell: the application starts as the
// product starts, with a test authority that allows the menu commands to
// local pages of the window "main". Its local page builds a menu through
// invoke and installs it as the window's menu; the test types the item's
// accelerator with XTest and the page hears the item's id on its channel.
// Then a page served from 127.0.0.1 (a remote one) is refused the commands.
//
// The whole sequence runs once per process (AppRun); the cases read its outcome.

#include "app_run.hpp"
#include "page_server.hpp"
#include "x_keyboard.hpp"

#include <gtest/gtest.h>

#include <boost/json/serialize.hpp>

#include <memory>
#include <string>
#include <vector>

namespace veyra::e2e {
namespace {

// Bare command names; menu_authority puts "plugin:menu|" in front, so "new" is allowed as
// "plugin:menu|new". A command the local page calls must be listed here, or its call is refused.
const std::vector<std::string> kMenuCommands = {
    "new", "create_default", "append", "prepend", "insert", "remove", "remove_at", "items",
    "get", "popup", "set_as_app_menu", "set_as_window_menu", "text", "set_text", "is_enabled", "set_enabled",
    "set_accelerator", "set_as_windows_menu_for_nsapp", "set_as_help_menu_for_nsapp", "is_checked", "set_checked",
    "set_icon"};

// Allows each command for local pages in the window "main". The remote page is later loaded into
// that same window, so its refusal comes from the local execution context and not from the window
// label.
RuntimeAuthority menu_authority() {
  acl::ResolvedTables tables;
  for (const auto& name : kMenuCommands) {
    tables.allowed["plugin:menu|" + name].push_back(
        acl::ResolvedCommand{acl::ExecutionContext::local(), {"main"}, {}, {}});
  }
  return RuntimeAuthority({}, std::move(tables));
}

// Each call goes through run(), which stores the JSON of the result or "rejected: " with the
// error, so one failure doesn't stop the later calls. window.report is set last, so a report that
// exists is complete. The menu is installed twice because the second answer names the menu it
// replaced, which is this same one.
constexpr const char* kLocalPage = R"(<!doctype html>
<html><head><meta charset="utf-8"></head><body><script>
(async () => {
  const internals = window.__VEYRA_INTERNALS__;
  const call = (cmd, payload) => internals.invoke('plugin:menu|' + cmd, payload);
  window.activations = [];
  const handler = '__CHANNEL__:' + internals.transformCallback((m) => { window.activations.push(m.message); });
  const results = {};
  const run = async (name, body) => {
    try {
      results[name] = JSON.stringify(await body());
    } catch (e) {
      results[name] = 'rejected: ' + e;
    }
  };
  let menu;
  await run('build', async () => {
    const [submenu] = await call('new', { kind: 'Submenu', handler, options: { text: '&Page', items: [
      { id: 'page-k', text: 'Page K', accelerator: 'CmdOrCtrl+Shift+K', handler },
      { id: 'page-quiet', text: 'Quiet' },
    ] } });
    const made = await call('new', { kind: 'Menu', handler, options: { id: 'page-menu', items: [[submenu, 'Submenu']] } });
    menu = made[0];
    return made[1];
  });
  await run('first install', () => call('set_as_window_menu', { rid: menu }).then((previous) => previous));
  await run('second install', async () => (await call('set_as_window_menu', { rid: menu }))[1]);
  await run('bad accelerator', () => call('new', { kind: 'MenuItem', handler, options: { text: 'x', accelerator: 'Hyper+S' } }));
  window.report = JSON.stringify(results);
})();
</script></body></html>)";

// Success and refusal are both written down, as "answered: " or "rejected: ", so a command let
// through by mistake shows up in the report instead of leaving a gap. The page needs no valid
// menu, since the refusal is expected whatever the payload holds.
constexpr const char* kRemotePage = R"(<!doctype html>
<html><head><meta charset="utf-8"></head><body><script>
(async () => {
  const internals = window.__VEYRA_INTERNALS__;
  const results = {};
  for (const [cmd, payload] of [['new', { kind: 'Menu', handler: '__CHANNEL__:1' }], ['create_default', {}],
                                ['set_as_app_menu', { rid: 1 }]]) {
    try {
      results[cmd] = 'answered: ' + JSON.stringify(await internals.invoke('plugin:menu|' + cmd, payload));
    } catch (e) {
      results[cmd] = 'rejected: ' + e;
    }
  }
  window.report = JSON.stringify(results);
})();
</script></body></html>)";

// The scheme must match the name registered in run_menu_pages. The handler compares the whole URL
// with this string, and the report step waits on it too.
const std::string kLocalUrl = "testapp://localhost/menu.html";

// Serves kLocalPage for exactly kLocalUrl. Another URL under the scheme still gets a response, an
// empty 404, so no request is left waiting.
UriSchemeProtocolHandler test_scheme() {
  return std::make_shared<UriSchemeProtocol>(
      [](const UriSchemeContext&, facility::HttpRequest request, runtime::UriSchemeResponder responder) {
        facility::HttpResponse response;
        const std::string body = request.uri == kLocalUrl ? kLocalPage : "";
        if (body.empty()) response.status = 404;
        response.headers = {{"Content-Type", "text/html; charset=utf-8"}};
        response.body.assign(body.begin(), body.end());
        // respond is called on an rvalue: the responder is used up by its one answer.
        std::move(responder).respond(std::move(response));
      });
}

// Reads the labels of the window's menu bar from left to right, or returns an empty list when the
// window has no bar.
std::vector<std::string> bar_titles(GtkWidget* window) {
  std::vector<std::string> titles;
  auto* bar = find_widget<GtkMenuShell>(window, GTK_TYPE_MENU_BAR);
  if (bar == nullptr) return titles;
  GList* items = gtk_container_get_children(GTK_CONTAINER(bar));
  for (GList* i = items; i != nullptr; i = i->next) {
    titles.emplace_back(gtk_menu_item_get_label(GTK_MENU_ITEM(i->data)));
  }
  // GTK hands over the list but not the widgets in it, so the list alone is freed.
  g_list_free(items);
  return titles;
}

// Filled step by step while the application runs. A step that is not reached leaves its field
// empty, and the cases comparing that field then fail.
struct Outcome {
  RunResult run;
  boost::json::object local;
  std::vector<std::string> bar;
  std::string activations;
  boost::json::object remote;
};

// Runs the local page and then the remote one in the same window. The server is declared before
// the application, so it is destroyed after it and outlives the page loaded from it.
Outcome run_menu_pages() {
  Outcome outcome;
  PageServer server({{"/remote.html", Page{"text/html; charset=utf-8", kRemotePage}}});
  const std::string remote_url = server.url("/remote.html");

  AppRun app("veyra-e2e-menu-commands");
  app.pages({{"main", kLocalUrl}});
  // The authority and the scheme are put in place before the run, as the first page needs both as
  // soon as it loads.
  app.context().runtime_authority = menu_authority();
  app.builder().register_uri_scheme_protocol("testapp", test_scheme());

  XKeyboard keyboard;
  outcome.run = app.run({
      {"the window \"main\" is shown and active",
       [&] {
         const auto main = app.shown("main");
         // XTest keys go to whichever window has the focus, so nothing is typed until this one is
         // active.
         return main.view != nullptr && gtk_window_is_active(main.window) != FALSE;
       }},
      {"the local page built and installed its menu", app.report("main", kLocalUrl, outcome.local),
       [&] {
         const auto main = app.shown("main");
         // The bar is read here, while the page's menu is known to be installed and before the key
         // is typed.
         outcome.bar = bar_titles(GTK_WIDGET(main.window));
         // With the focus in the web view, the chord takes the path of a user's typing. CmdOrCtrl
         // is Control on Linux, so Ctrl+Shift+K matches the accelerator of "page-k".
         gtk_widget_grab_focus(GTK_WIDGET(main.view));
         keyboard.chord({"Control_L", "Shift_L", "k"});
       }},
      {"the page heard its item",
       app.page_answers("main", "window.activations.length > 0 ? JSON.stringify(window.activations) : ''",
                        [&](const std::string& text) {
                          // The script gives an empty string until the first activation arrives,
                          // which means ask again. After that the text is the JSON of the list,
                          // such as ["page-k"].
                          if (text.empty()) return false;
                          outcome.activations = text;
                          return true;
                        }),
       [&] { app.go_to("main", remote_url); }},
      {"the remote page reports", app.report("main", remote_url, outcome.remote), app.close_all()},
  });
  return outcome;
}

class MenuCommandPages : public RunOnce<Outcome, run_menu_pages> {};

TEST_F(MenuCommandPages, ALocalPageInstallsItsMenuAsTheWindowMenu) {
  const auto& report = outcome().local;
  // Results are stored as JSON, so a string keeps its quotes: the id reads "page-menu" with them,
  // while null below is the bare word.
  EXPECT_EQ(member(report, "build"), R"("page-menu")") << boost::json::serialize(report);
  // The first install finds no earlier menu set on the window itself, so null comes back. The
  // second gets a pair for the menu it replaced, and the page keeps the id at index 1.
  EXPECT_EQ(member(report, "first install"), "null");
  EXPECT_EQ(member(report, "second install"), R"("page-menu")");
  // A rejection is stored as plain text after "rejected: ", without the JSON quoting of a result.
  EXPECT_EQ(member(report, "bad accelerator"),
            R"(rejected: menu error: Invalid accelerator format: "Hyper+S", an accelerator should have the )"
            R"(modifiers first and only one main key, for example: "Shift + Alt + K")");
  // The window shows the page's menu in place of the application's.
  EXPECT_EQ(outcome().bar, (std::vector<std::string>{"_Page"}));
}

TEST_F(MenuCommandPages, TheAcceleratorReachesThePageOnItsChannel) {
  // The whole list is compared, so a second activation or another item's id would fail the case
  // too.
  EXPECT_EQ(outcome().activations, R"(["page-k"])");
}

TEST_F(MenuCommandPages, ARemotePageIsRefusedTheCommands) {
  const auto& report = outcome().remote;
  // The names are held as std::string because the expected text is joined with +, which two string
  // literals do not support.
  for (const std::string command : {"new", "create_default", "set_as_app_menu"}) {
    EXPECT_EQ(member(report, command), "rejected: Command plugin:menu|" + command + " not allowed by ACL")
        << boost::json::serialize(report);
  }
}

TEST_F(MenuCommandPages, TheApplicationEndsWithItsWindow) { EXPECT_EQ(outcome().run.status, 0); }

}  // namespace
}  // namespace veyra::e2e
