// Menus built by a page, in the real shell: the application starts as the
// product starts, with a test authority that allows the menu commands to
// local pages of the window "main". Its local page builds a menu through
// invoke and installs it as the window's menu; the test types the item's
// accelerator with XTest and the page hears the item's id on its channel.
// Then a page served from 127.0.0.1 (a remote one) is refused the commands.
//
// The whole sequence runs once per process; the cases read its outcome.

#include "loop_steps.hpp"
#include "page_server.hpp"
#include "shell_fixture.hpp"
#include "tovenmark/context.hpp"
#include "veyra/app/app_manager.hpp"
#include "veyra/facility/gtk/gtk_facility.hpp"
#include "veyra/startup/builder.hpp"
#include "x_keyboard.hpp"

#include <gtest/gtest.h>

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace veyra::e2e {
namespace {

const std::vector<std::string> kMenuCommands = {
    "new", "create_default", "append", "prepend", "insert", "remove", "remove_at", "items",
    "get", "popup", "set_as_app_menu", "set_as_window_menu", "text", "set_text", "is_enabled", "set_enabled",
    "set_accelerator", "set_as_windows_menu_for_nsapp", "set_as_help_menu_for_nsapp", "is_checked", "set_checked",
    "set_icon"};

RuntimeAuthority menu_authority() {
  acl::ResolvedTables tables;
  for (const auto& name : kMenuCommands) {
    tables.allowed["plugin:menu|" + name].push_back(
        acl::ResolvedCommand{acl::ExecutionContext::local(), {"main"}, {}, {}});
  }
  return RuntimeAuthority({}, std::move(tables));
}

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

const std::string kLocalUrl = "testapp://localhost/menu.html";

UriSchemeProtocolHandler test_scheme() {
  return std::make_shared<UriSchemeProtocol>(
      [](const UriSchemeContext&, facility::HttpRequest request, runtime::UriSchemeResponder responder) {
        facility::HttpResponse response;
        const std::string body = request.uri == kLocalUrl ? kLocalPage : "";
        if (body.empty()) response.status = 404;
        response.headers = {{"Content-Type", "text/html; charset=utf-8"}};
        response.body.assign(body.begin(), body.end());
        std::move(responder).respond(std::move(response));
      });
}

template <typename T>
T* find_widget(GtkWidget* widget, GType type) {
  if (G_TYPE_CHECK_INSTANCE_TYPE(widget, type)) return reinterpret_cast<T*>(widget);
  if (!GTK_IS_CONTAINER(widget)) return nullptr;
  T* found = nullptr;
  GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
  for (GList* c = children; c != nullptr && found == nullptr; c = c->next) {
    found = find_widget<T>(GTK_WIDGET(c->data), type);
  }
  g_list_free(children);
  return found;
}

std::vector<std::string> bar_titles(GtkWidget* window) {
  std::vector<std::string> titles;
  auto* bar = find_widget<GtkMenuShell>(window, GTK_TYPE_MENU_BAR);
  if (bar == nullptr) return titles;
  GList* items = gtk_container_get_children(GTK_CONTAINER(bar));
  for (GList* i = items; i != nullptr; i = i->next) {
    titles.emplace_back(gtk_menu_item_get_label(GTK_MENU_ITEM(i->data)));
  }
  g_list_free(items);
  return titles;
}

struct Outcome {
  std::string failure;
  std::string stuck_at;
  boost::json::object local;
  std::vector<std::string> bar;
  std::string activations;
  boost::json::object remote;
  int status = -1;
};

boost::json::object parse_report(const std::string& text) {
  boost::system::error_code ec;
  auto value = boost::json::parse(text, ec);
  if (ec || !value.is_object()) return boost::json::object{{"unreadable report", text}};
  return std::move(value.as_object());
}

Outcome run_menu_pages() {
  Outcome outcome;
  char pattern[] = "/tmp/veyra-e2e-menu-commands-XXXXXX";
  if (mkdtemp(pattern) == nullptr) {
    outcome.failure = "no temporary directory";
    return outcome;
  }
  const std::filesystem::path home = pattern;
  setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
  setenv("XDG_CACHE_HOME", (home / "cache").c_str(), 1);

  PageServer server({{"/remote.html", Page{"text/html; charset=utf-8", kRemotePage}}});
  const std::string remote_url = server.url("/remote.html");

  auto facility = facility::gtk::GtkFacility::create("veyra-e2e-menu-commands");
  if (!facility) {
    outcome.failure = facility.error();
    return outcome;
  }
  auto context = tovenmark::make_context(tovenmark::assets());
  context.config.app.windows.resize(1);
  context.config.app.windows[0].label = "main";
  context.config.app.windows[0].url = config::WebviewUrl::from_text(kLocalUrl);
  context.runtime_authority = menu_authority();
  Builder builder("linux");
  builder.register_uri_scheme_protocol("testapp", test_scheme());
  auto built = std::move(builder).build(std::move(context), **facility);
  if (!built) {
    outcome.failure = built.error().text();
    return outcome;
  }
  App app = std::move(*built);
  const AppHandle handle = app.handle();

  GtkWindow* window = nullptr;
  WebKitWebView* view = nullptr;
  XKeyboard keyboard;
  auto find_view = [&] {
    auto main = handle.manager().get_window("main");
    if (!main) return false;
    auto native = main->dispatcher().window_handle();
    if (!native) return false;
    window = reinterpret_cast<GtkWindow*>(*native);
    view = find_widget<WebKitWebView>(GTK_WIDGET(window), WEBKIT_TYPE_WEB_VIEW);
    return view != nullptr && gtk_window_is_active(window) != FALSE;
  };
  // Asks the page, again and again, until `script` gives a non-empty answer.
  auto page_gives = [&](std::string script, std::function<void(std::string)> into) {
    auto asking = std::make_shared<bool>(false);
    auto done = std::make_shared<bool>(false);
    return [&view, script = std::move(script), into = std::move(into), asking, done]() -> bool {
      if (*done) return true;
      if (!*asking) {
        *asking = true;
        ask_page(view, script.c_str(), [into, asking, done](std::string text) {
          *asking = false;
          if (text.empty() || text == "(failed)") return;
          into(std::move(text));
          *done = true;
        });
      }
      return false;
    };
  };
  auto report_of = [&](const std::string& url, boost::json::object& report) {
    return page_gives("location.href === " + boost::json::serialize(boost::json::string_view(url)) +
                          " && typeof window.report === 'string' ? window.report : ''",
                      [&report](std::string text) { report = parse_report(text); });
  };
  auto close_main = [&] {
    if (auto main = handle.manager().get_window("main")) {
      (void)main->dispatcher().destroy();
    } else {
      gtk_main_quit();
    }
  };

  LoopSteps steps(
      {
          {"the window \"main\" is shown and active", find_view, [] {}},
          {"the local page built and installed its menu", report_of(kLocalUrl, outcome.local),
           [&] {
             outcome.bar = bar_titles(GTK_WIDGET(window));
             gtk_widget_grab_focus(GTK_WIDGET(view));
             keyboard.chord({"Control_L", "Shift_L", "k"});
           }},
          {"the page heard its item",
           page_gives("window.activations.length > 0 ? JSON.stringify(window.activations) : ''",
                      [&](std::string text) { outcome.activations = std::move(text); }),
           [&] { webkit_web_view_load_uri(view, remote_url.c_str()); }},
          {"the remote page reports", report_of(remote_url, outcome.remote), close_main},
      },
      close_main, 2000);  // generous: the machine may be busy
  steps.start();
  outcome.status = app.run_return([](const AppHandle&, RunEvent&) {});
  outcome.stuck_at = steps.stuck_at();

  std::error_code ec;
  std::filesystem::remove_all(home, ec);
  return outcome;
}

const Outcome& outcome() {
  static const Outcome once = run_menu_pages();
  return once;
}

std::string member(const boost::json::object& report, std::string_view name) {
  const auto* found = report.if_contains(name);
  if (found == nullptr) return "<absent>";
  if (const auto* text = found->if_string()) return std::string(*text);
  return boost::json::serialize(*found);
}

class MenuCommandPages : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(outcome().failure, "");
    EXPECT_EQ(outcome().stuck_at, "");
  }
};

TEST_F(MenuCommandPages, ALocalPageInstallsItsMenuAsTheWindowMenu) {
  const auto& report = outcome().local;
  EXPECT_EQ(member(report, "build"), R"("page-menu")") << boost::json::serialize(report);
  EXPECT_EQ(member(report, "first install"), "null");
  EXPECT_EQ(member(report, "second install"), R"("page-menu")");
  EXPECT_EQ(member(report, "bad accelerator"),
            R"(rejected: menu error: Invalid accelerator format: "Hyper+S", an accelerator should have the )"
            R"(modifiers first and only one main key, for example: "Shift + Alt + K")");
  // The window shows the page's menu in place of the application's.
  EXPECT_EQ(outcome().bar, (std::vector<std::string>{"_Page"}));
}

TEST_F(MenuCommandPages, TheAcceleratorReachesThePageOnItsChannel) {
  EXPECT_EQ(outcome().activations, R"(["page-k"])");
}

TEST_F(MenuCommandPages, ARemotePageIsRefusedTheCommands) {
  const auto& report = outcome().remote;
  for (const std::string command : {"new", "create_default", "set_as_app_menu"}) {
    EXPECT_EQ(member(report, command), "rejected: Command plugin:menu|" + command + " not allowed by ACL")
        << boost::json::serialize(report);
  }
}

TEST_F(MenuCommandPages, TheApplicationEndsWithItsWindow) { EXPECT_EQ(outcome().status, 0); }

}  // namespace
}  // namespace veyra::e2e
