// The product's window as a Linux user meets it, in the real shell under
// openbox: Zoom, Reload and Print… from the keyboard, the menus reached with
// Alt and a mnemonic while the page has the focus, no empty Help; the
// desktop's dark style from a settings portal of the test's own (on a
// private session bus), followed live by the page; spell checking in the
// locale's language with the English dictionary.

#include "fake_settings_portal.hpp"
#include "loop_steps.hpp"
#include "page_reports.hpp"
#include "page_server.hpp"
#include "session_bus.hpp"
#include "shell_fixture.hpp"
#include "tovenmark/context.hpp"
#include "veyra/app/app_manager.hpp"
#include "veyra/facility/gtk/gtk_facility.hpp"
#include "veyra/startup/builder.hpp"
#include "x_keyboard.hpp"
#include "x_pointer.hpp"

#include <gtest/gtest.h>
#include <gtk/gtkunixprint.h>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace veyra::e2e {
namespace {

// The page counts its loads across reloads and reports its colour scheme.
constexpr const char* kPage = R"(<!doctype html>
<html><body style="margin:0">
<textarea id="field" spellcheck="true" style="font-size:24px;width:400px;height:80px"></textarea>
<script>
window.loads = Number(sessionStorage.getItem('loads') || 0) + 1;
sessionStorage.setItem('loads', String(window.loads));
window.dark = () => matchMedia('(prefers-color-scheme: dark)').matches;
</script></body></html>)";

std::vector<GtkMenuItem*> bar_items(GtkMenuShell* bar) {
  std::vector<GtkMenuItem*> items;
  GList* children = gtk_container_get_children(GTK_CONTAINER(bar));
  for (GList* i = children; i != nullptr; i = i->next) items.push_back(GTK_MENU_ITEM(i->data));
  g_list_free(children);
  return items;
}

// The print dialogs on screen.
int mapped_print_dialogs() {
  int count = 0;
  GList* toplevels = gtk_window_list_toplevels();
  for (GList* t = toplevels; t != nullptr; t = t->next) {
    auto* window = GTK_WIDGET(t->data);
    if (GTK_IS_PRINT_UNIX_DIALOG(window) && gtk_widget_get_mapped(window) != FALSE) ++count;
  }
  g_list_free(toplevels);
  return count;
}

std::optional<int> number(const std::string& text) {
  int value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// The product's application on the real facility, its window loading the
// test's page.
class DesktopWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/veyra-e2e-desktop-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    home_ = pattern;
    setenv("XDG_DATA_HOME", (home_ / "data").c_str(), 1);
    setenv("XDG_CACHE_HOME", (home_ / "cache").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home_ / "config").c_str(), 1);
  }
  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove_all(home_, ec);
  }

  void start() {
    server_ = std::make_unique<PageServer>(std::map<std::string, Page>{{"/", Page{"text/html; charset=utf-8", kPage}}});
    auto facility = facility::gtk::GtkFacility::create("veyra-e2e-desktop");
    ASSERT_TRUE(facility) << facility.error();
    facility_ = std::move(*facility);
    auto context = tovenmark::make_context(tovenmark::assets());
    context.config.app.windows.resize(1);
    context.config.app.windows[0].url = config::WebviewUrl::from_text(server_->url("/"));
    auto built = Builder("linux").build(std::move(context), *facility_);
    ASSERT_TRUE(built) << built.error().text();
    app_.emplace(std::move(*built));
  }

  // The main window, shown, active, with its page loaded.
  LoopSteps::Step window_ready() {
    return {"the window is shown with its page loaded", [this] {
              auto main = app_->handle().manager().get_window("main");
              if (!main) return false;
              auto native = main->dispatcher().window_handle();
              if (!native) return false;
              window = reinterpret_cast<GtkWindow*>(*native);
              view = find_widget<WebKitWebView>(GTK_WIDGET(window), WEBKIT_TYPE_WEB_VIEW);
              return view != nullptr && gtk_widget_get_mapped(GTK_WIDGET(view)) != FALSE &&
                     webkit_web_view_get_estimated_load_progress(view) >= 1.0 &&
                     gtk_window_is_active(window) != FALSE;
            },
            [this] { gtk_widget_grab_focus(GTK_WIDGET(view)); }};
  }

  // Asks the page until `accept` takes its answer to `script`.
  std::function<bool()> page_until(std::string script, std::function<bool(const std::string&)> accept) {
    auto asking = std::make_shared<bool>(false);
    auto done = std::make_shared<bool>(false);
    return [this, script, accept, asking, done]() -> bool {
      if (*done) return true;
      if (!*asking) {
        *asking = true;
        ask_page(view, script.c_str(), [this, accept, asking, done](std::string text) {
          *asking = false;
          *done = accept(text);
          last_answer = std::move(text);
        });
      }
      return false;
    };
  }
  std::function<bool()> page_says(std::string script, std::string expected) {
    return page_until(std::move(script), [expected](const std::string& text) { return text == expected; });
  }

  int run(const std::function<void(RunEvent&)>& on_event = {}) {
    return app_->run_return([&](const AppHandle&, RunEvent& event) {
      if (on_event) on_event(event);
    });
  }

  GtkWindow* window = nullptr;
  WebKitWebView* view = nullptr;
  std::string last_answer;
  std::filesystem::path home_;
  std::unique_ptr<PageServer> server_;
  std::unique_ptr<facility::gtk::GtkFacility> facility_;
  std::optional<App> app_;
};

TEST_F(DesktopWindowTest, ZoomReloadPrintAndTheMenusFromTheKeyboard) {
  start();
  XKeyboard keyboard;
  std::vector<std::string> titles;
  GtkMenuItem* file = nullptr;
  int width = 0;
  LoopSteps steps(
      {
          window_ready(),
          {"the page reports its width", page_until("innerWidth", [&](const std::string& t) {
             width = number(t).value_or(0);
             return width > 0;
           }),
           [&] {
             auto* bar = find_widget<GtkMenuShell>(GTK_WIDGET(window), GTK_TYPE_MENU_BAR);
             ASSERT_NE(bar, nullptr);
             for (auto* item : bar_items(bar)) titles.emplace_back(gtk_menu_item_get_label(item));
             file = bar_items(bar).at(1);
             keyboard.chord({"Control_L", "equal"});
           }},
          {"Ctrl+= zooms in",
           page_until("innerWidth", [&](const std::string& t) { return number(t).value_or(width) < width; }),
           [&] { keyboard.chord({"Control_L", "0"}); }},
          {"Ctrl+0 gives the page its own size",
           page_until("innerWidth", [&](const std::string& t) { return number(t) == width; }),
           [&] {
             // A hundred presses stop at the limit: the tenfold zoom.
             for (int i = 0; i < 100; ++i) keyboard.chord({"Control_L", "equal"});
           }},
          {"the zoom stops at ten", [&] { return webkit_web_view_get_zoom_level(view) >= 10; },
           [&] { keyboard.chord({"Control_L", "0"}); }},
          {"and comes back", [&] { return webkit_web_view_get_zoom_level(view) == 1; },
           [&] { keyboard.chord({"Control_L", "r"}); }},
          {"Ctrl+R reloads the page", page_says("loads", "2"),
           [&] {
             gtk_widget_grab_focus(GTK_WIDGET(view));
             keyboard.chord({"Alt_L", "f"});
           }},
          {"Alt+F opens File", [&] {
             auto* menu = gtk_menu_item_get_submenu(file);
             return menu != nullptr && gtk_widget_get_mapped(menu) != FALSE;
           },
           [&] {
             keyboard.chord({"Escape"});
             keyboard.chord({"Escape"});
           }},
          {"Escape closes it", [&] {
             auto* menu = gtk_menu_item_get_submenu(file);
             return menu != nullptr && gtk_widget_get_mapped(menu) == FALSE;
           },
           [&] {
             gtk_widget_grab_focus(GTK_WIDGET(view));
             keyboard.chord({"Control_L", "p"});
           }},
          {"Ctrl+P opens a print dialog", [] { return mapped_print_dialogs() == 1; },
           [&] {
             // The page prints in a loop, and the user asks again: still one dialog.
             ask_page(view, "for (let i = 0; i < 20; i++) window.print(); 'printed'",
                      [this](std::string text) { last_answer = std::move(text); });
             keyboard.chord({"Control_L", "p"});
           }},
          {"the page's loop has run", [&] { return last_answer == "printed"; },
           [&] { EXPECT_EQ(mapped_print_dialogs(), 1); }},
          // Cancelled until it is gone: a response given while the dialog is
          // still settling can be lost.
          {"the dialog is gone",
           [] {
             GList* toplevels = gtk_window_list_toplevels();
             for (GList* t = toplevels; t != nullptr; t = t->next) {
               if (GTK_IS_PRINT_UNIX_DIALOG(t->data)) gtk_dialog_response(GTK_DIALOG(t->data), GTK_RESPONSE_CANCEL);
             }
             g_list_free(toplevels);
             return mapped_print_dialogs() == 0;
           },
           [&] { gtk_window_present(window); }},
          {"the window has the focus again", [&] { return gtk_window_is_active(window) != FALSE; },
           [&] {
             gtk_widget_grab_focus(GTK_WIDGET(view));
             keyboard.chord({"Control_L", "w"});
           }},
          // Ends the run when Close Window works; else the sequence gives up here.
          {"Ctrl+W closes the window", [] { return false; }, [] {}},
      },
      [] { gtk_main_quit(); }, 1500);  // 30 s
  steps.start();
  const int status = run();

  EXPECT_EQ(steps.stuck_at(), "") << "last page answer: " << last_answer;
  // Help has nothing to show on Linux and is not in the bar; the titles carry mnemonics.
  EXPECT_EQ(titles, (std::vector<std::string>{"Tovenmark Dev", "_File", "_Edit", "_View", "_Window"}));
  EXPECT_EQ(status, 0);
}

// Values 1 (dark) and 2 (light) switch the style both ways; a value outside
// 0 to 2, or one of another type, leaves it. Each real change reaches the
// window once. With an English locale, spell checking loads the English
// dictionary.
TEST_F(DesktopWindowTest, TheDesktopsDarkStyleIsFollowedLiveAndTheEnglishDictionaryIsLoaded) {
  setenv("LANGUAGE", "en_US", 1);
  setenv("LANG", "en_US.UTF-8", 1);
  SessionBus bus;
  ASSERT_FALSE(bus.address().empty());
  setenv("DBUS_SESSION_BUS_ADDRESS", bus.address().c_str(), 1);
  FakeSettingsPortal portal(bus.address(), 2);
  ASSERT_TRUE(portal.ready());
  start();

  XKeyboard keyboard;
  std::vector<std::string> languages;
  LoopSteps steps(
      {
          window_ready(),
          {"the page starts light", page_says("dark()", "false"), [&] { portal.set(1); }},
          {"the desktop turns dark", page_says("dark()", "true"),
           [&] {
             portal.set(7);
             portal.send(g_variant_new_string("dark"));
             portal.set(2);
           }},
          {"and light again", page_says("dark()", "false"),
           [&] {
             if (const gchar* const* loaded =
                     webkit_web_context_get_spell_checking_languages(webkit_web_view_get_context(view))) {
               for (auto* l = loaded; *l != nullptr; ++l) languages.emplace_back(*l);
             }
             keyboard.chord({"Control_L", "w"});
           }},
          {"Ctrl+W closes the window", [] { return false; }, [] {}},
      },
      [] { gtk_main_quit(); }, 1000);
  steps.start();

  int theme_changes = 0;
  const int status = run([&](RunEvent& event) {
    if (const auto* w = std::get_if<app_event::WindowEvent>(&event)) {
      if (std::holds_alternative<runtime::window_event::ThemeChanged>(w->event)) ++theme_changes;
    }
  });
  EXPECT_EQ(status, 0);

  EXPECT_EQ(steps.stuck_at(), "") << "last page answer: " << last_answer;
  EXPECT_EQ(theme_changes, 2) << "light to dark, dark to light; the bad values change nothing";
  EXPECT_EQ(languages, (std::vector<std::string>{"en_US"}));
}

}  // namespace
}  // namespace veyra::e2e
