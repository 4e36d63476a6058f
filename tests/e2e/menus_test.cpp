// The product's menus in the real shell: one application, built as the
// product builds it, whose window loads a page of the test. The window shows
// the menu bar above a web view of the configured size; keys go to the page
// first and reach the menu only when the page leaves them; Close Window
// closes the window through the close handshake, and the application ends.

#include "app_run.hpp"
#include "page_server.hpp"
#include "veyra/menu/builders.hpp"
#include "veyra/menu/menu_manager.hpp"
#include "x_keyboard.hpp"
#include "x_pointer.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace veyra::e2e {
namespace {

// The counters let the test ask what the page has seen. Only KeyK is counted, and it is kept from
// the menu only while blockK is true; KeyL passes without being counted. e.code names the physical
// key, so holding Control and Shift does not change the match.
constexpr const char* kPage = R"(<!doctype html>
<html><body><input id="field" value="copied text">
<script>
window.keysSeen = 0;
window.copies = 0;
document.addEventListener('copy', () => { copies += 1; });
window.blockK = false;
document.addEventListener('keydown', e => {
  if (e.code !== 'KeyK') return;
  keysSeen += 1;
  if (blockK) e.preventDefault();
});
</script></body></html>)";

// The bar must not be null; the caller checks that before calling.
std::vector<std::string> bar_titles(GtkMenuShell* bar) {
  std::vector<std::string> titles;
  GList* items = gtk_container_get_children(GTK_CONTAINER(bar));
  for (GList* i = items; i != nullptr; i = i->next) {
    titles.emplace_back(gtk_menu_item_get_label(GTK_MENU_ITEM(i->data)));
  }
  g_list_free(items);
  return titles;
}

// The items of the bar's first submenu: labels, "-" for a separator.
std::vector<std::string> first_submenu_items(GtkMenuShell* bar) {
  std::vector<std::string> out;
  GList* items = gtk_container_get_children(GTK_CONTAINER(bar));
  // A null list is GLib's empty list, so there is nothing to free on this path.
  if (items == nullptr) return out;
  auto* submenu = gtk_menu_item_get_submenu(GTK_MENU_ITEM(items->data));
  // The submenu belongs to its menu item and not to the list, so the pointer stays valid after the
  // list is freed.
  g_list_free(items);
  if (submenu == nullptr) return out;
  GList* entries = gtk_container_get_children(GTK_CONTAINER(submenu));
  for (GList* e = entries; e != nullptr; e = e->next) {
    // A separator is itself a GtkMenuItem, so it has to be recognised before the general case
    // reads a label.
    if (GTK_IS_SEPARATOR_MENU_ITEM(e->data)) {
      out.emplace_back("-");
    } else {
      out.emplace_back(gtk_menu_item_get_label(GTK_MENU_ITEM(e->data)));
    }
  }
  g_list_free(entries);
  return out;
}

// The pop-up menu on screen, if one is mapped.
GtkMenu* mapped_popup() {
  GtkMenu* found = nullptr;
  GList* toplevels = gtk_window_list_toplevels();
  for (GList* t = toplevels; t != nullptr && found == nullptr; t = t->next) {
    auto* window = GTK_WIDGET(t->data);
    // GTK keeps a menu's top-level window while the menu is hidden, so being in the list doesn't
    // mean being on screen.
    if (gtk_widget_get_mapped(window) == FALSE) continue;
    auto* menu = find_widget<GtkMenu>(window, GTK_TYPE_MENU);
    if (menu != nullptr && gtk_widget_get_mapped(GTK_WIDGET(menu)) != FALSE) found = menu;
  }
  g_list_free(toplevels);
  return found;
}

TEST(Menus, TheProductWindowShowsItsMenuAndKeysReachThePageBeforeTheMenu) {
  PageServer server({{"/", Page{"text/html; charset=utf-8", kPage}}});
  AppRun app("veyra-e2e-menus");
  ASSERT_FALSE(app.context().config.app.windows.empty());
  app.pages({{"main", server.url("/")}});
  // Building is separate from running here: the handle and the menu manager must exist so the test
  // submenu can be added before the first step.
  ASSERT_TRUE(app.build()) << app.result().failure;
  const AppHandle& handle = app.handle();

  // A test submenu beside the default ones.
  auto& menus = *menu::menu_manager(handle);
  const auto& model = menus.model();
  // Two items with different keys: the page can block K but never blocks L, so L later serves as
  // the marker that typing got through.
  auto k_item = menu::MenuItemBuilder("Test K").accelerator("CmdOrCtrl+Shift+K").build(model);
  auto l_item = menu::MenuItemBuilder("Test L").accelerator("CmdOrCtrl+Shift+L").build(model);
  ASSERT_TRUE(k_item && l_item);
  auto popup_item = menu::MenuItemBuilder("Pop").build(model);
  ASSERT_TRUE(popup_item);
  auto popup_menu = menu::MenuBuilder().item(*popup_item).build(model);
  ASSERT_TRUE(popup_menu);
  auto test_menu = menu::SubmenuBuilder("Test").item(*k_item).item(*l_item).build(model);
  ASSERT_TRUE(test_menu);
  ASSERT_TRUE(menus.app_menu()->append(*test_menu));

  // One activation adds three lines: "global", "window main" and "callback", each followed by the
  // item's id. The last comes from the run callback at the end of app.run.
  std::vector<std::string> log;
  menus.on_menu_event([&](const AppHandle&, const menu::MenuEvent& e) { log.push_back("global " + e.id); });
  menus.on_window_menu_event(
      "main", [&](const Window& w, const menu::MenuEvent& e) { log.push_back("window " + w.label() + " " + e.id); });
  auto count = [&](const std::string& id) {
    // The space before the id keeps one id from matching the tail of another: "2" does not match a
    // line ending in " 12". One activation counts 3, two count 6.
    return std::count_if(log.begin(), log.end(), [&](const std::string& line) { return line.ends_with(" " + id); });
  };

  // The steps capture these by reference, so they are declared outside app.run and still hold
  // their values for the checks after it.
  GtkWindow* window = nullptr;
  WebKitWebView* view = nullptr;
  GtkMenuShell* bar = nullptr;
  std::vector<std::string> titles;
  std::vector<std::string> app_items;
  int view_width = 0;
  int view_height = 0;
  int window_height = 0;
  int bar_height = 0;
  std::string page_answer;
  bool answered = false;
  XKeyboard keyboard;
  XPointer pointer;
  PhysicalPosition<std::int32_t> content_origin{};
  auto ask = [&](const char* script) {
    // Cleared before the script is sent, so the next step cannot pass on the previous answer. One
    // flag serves all the questions, so a step must wait for its answer before asking again.
    answered = false;
    app.ask(view, script, [&](std::string text) {
      page_answer = std::move(text);
      answered = true;
    });
  };

  // Asks the page, again and again, until `script` gives `expected`.
  auto page_says = [&](const char* script, std::string expected) {
    // expected is captured by value, because the returned condition is polled after page_says has
    // returned. The last answer is kept even when it doesn't match, for the message printed if the
    // run gets stuck.
    return app.page_answers("main", script, [&page_answer, expected](const std::string& text) {
      page_answer = text;
      return text == expected;
    });
  };

  std::vector<std::string> seen;
  const RunResult run = app.run(
      {
          {"the window is shown with its page loaded",
           [&] {
             const auto main = app.shown("main");
             window = main.window;
             view = main.view;
             // All of these must hold before typing: a page still loading may not have its key
             // listener yet, and an inactive window would not receive the keys.
             return view != nullptr && gtk_widget_get_mapped(GTK_WIDGET(view)) != FALSE &&
                    webkit_web_view_get_estimated_load_progress(view) >= 1.0 && gtk_window_is_active(window) != FALSE;
           },
           [&] {
             bar = find_widget<GtkMenuShell>(GTK_WIDGET(window), GTK_TYPE_MENU_BAR);
             // Without a bar, the titles stay empty and the height stays 0, so the checks after
             // the run fail instead of the step crashing.
             if (bar != nullptr) {
               titles = bar_titles(bar);
               app_items = first_submenu_items(bar);
               bar_height = gtk_widget_get_allocated_height(GTK_WIDGET(bar));
             }
             view_width = gtk_widget_get_allocated_width(GTK_WIDGET(view));
             view_height = gtk_widget_get_allocated_height(GTK_WIDGET(view));
             gtk_window_get_size(window, nullptr, &window_height);
             gtk_widget_grab_focus(GTK_WIDGET(view));
             // The page leaves this first chord alone, so it should be seen by the page and also
             // activate the menu item.
             keyboard.chord({"Control_L", "Shift_L", "k"});
           }},
          {"the unhandled key reaches the menu", [&] { return count(k_item->id()) == 3; }, [&] { ask("keysSeen"); }},
          {"the page saw the key first", [&] { return answered; },
           [&] {
             EXPECT_EQ(page_answer, "1");
             // The trailing 0 gives the script a simple result. The next chord waits for this
             // answer, so the block is in force before K is typed again.
             ask("blockK = true; 0");
           }},
          {"the page keeps the next one", [&] { return answered; },
           [&] {
             // L is typed after K on purpose. Keys are handled in order, so once L's item has
             // reported, K has had its chance, and its absence can be checked without a timed
             // wait.
             keyboard.chord({"Control_L", "Shift_L", "k"});
             keyboard.chord({"Control_L", "Shift_L", "l"});
           }},
          {"a later key arrives", [&] { return count(l_item->id()) == 3; },
           [&] {
             // Still the three lines of the first K; a second activation would make it 6.
             EXPECT_EQ(count(k_item->id()), 3) << "the handled key reached the menu";
             ask("keysSeen");
           }},
          {"the page saw both", [&] { return answered; },
           [&] {
             // Both K presses were counted, the blocked one included; L is not counted.
             EXPECT_EQ(page_answer, "2");
             // Copy needs a selection, so the field's text is selected as well as focused.
             ask("const f = document.getElementById('field'); f.focus(); f.select(); 0");
           }},
          // Copy and paste in a text field: the page's own editing keys.
          {"the field is focused", [&] { return answered; },
           [&] {
             keyboard.chord({"Control_L", "c"});
           }},
          {"the text is copied", page_says("copies", "1"),
           [&] { ask("document.getElementById('field').value = ''; 0"); }},
          {"the field is emptied", [&] { return answered; },
           [&] {
             // The field was emptied first, so "copied text" can come back only through the
             // clipboard.
             keyboard.chord({"Control_L", "v"});
           }},
          {"the text is pasted back", page_says("document.getElementById('field').value", "copied text"),
           [&] {
             // A pop-up at (100, 100) of the content; its first item is clicked.
             auto main = handle.manager().get_window("main");
             auto origin = main->dispatcher().inner_position();
             // A failed ASSERT leaves this lambda and not the test; the pop-up is then not opened.
             ASSERT_TRUE(origin);
             content_origin = *origin;
             ASSERT_TRUE(menus.popup(*main, *popup_menu, runtime::Position{LogicalPosition<double>{100, 100}}));
           }},
          {"the pop-up is shown", polled([&] { return mapped_popup() != nullptr; }),
           [&] {
             // The point lies 20 right and 10 below the corner given to popup, inside the first
             // item. With the content at (0, 30), the pointer goes to (120, 140). The pop-up's
             // place is logical and the pointer's is physical, so the offsets agree at scale 1.
             pointer.move_to(content_origin.x + 120, content_origin.y + 110);
             pointer.press();
             pointer.release();
           }},
          {"the pop-up's item reports", [&] { return count(popup_item->id()) == 3; },
           [&] {
             // Ctrl+W asks the window to close, which leads to the two events recorded in seen and
             // ends the run.
             keyboard.chord({"Control_L", "w"});
           }},
      },
      std::chrono::seconds(20), [&](const AppHandle&, RunEvent& event) {
        // The run callback supplies the third log line of each activation, and also notes the
        // window's close events in the order they arrive.
        if (const auto* menu = std::get_if<app_event::MenuEvent>(&event)) log.push_back("callback " + menu->event.id);
        if (const auto* w = std::get_if<app_event::WindowEvent>(&event)) {
          if (std::holds_alternative<runtime::window_event::CloseRequested>(w->event))
            seen.push_back("close requested");
          if (std::holds_alternative<runtime::window_event::Destroyed>(w->event)) seen.push_back("destroyed");
        }
      });

  // Names the step whose condition never came true; checked first, since a stuck run explains most
  // failures below.
  EXPECT_EQ(run.stuck_at, "") << "last page answer: " << page_answer;
  // Titles with their mnemonics; Help has nothing to show on Linux.
  EXPECT_EQ(titles, (std::vector<std::string>{"Tovenmark Dev", "_File", "_Edit", "_View", "_Window", "Test"}));
  // Hide, Hide Others and Services mean nothing on Linux.
  EXPECT_EQ(app_items, (std::vector<std::string>{"About Tovenmark Dev", "-", "Quit Tovenmark Dev"}));
  EXPECT_EQ(view_width, 1280);
  EXPECT_EQ(view_height, 820);
  EXPECT_GT(bar_height, 0);
  // The bar adds to the window's height and takes nothing from the view: a bar 27 high gives a
  // window of 847.
  EXPECT_EQ(window_height, 820 + bar_height);
  const auto& k = k_item->id();
  // Guards the range below, which would run past the end of a shorter log.
  ASSERT_GE(log.size(), 3U);
  // The first activation is K's, and its lines show the order: global handler, window handler, run
  // callback.
  EXPECT_EQ((std::vector<std::string>(log.begin(), log.begin() + 3)),
            (std::vector<std::string>{"global " + k, "window main " + k, "callback " + k}));
  // Each event must come exactly once, with the request before the destruction.
  EXPECT_EQ(seen, (std::vector<std::string>{"close requested", "destroyed"}));
  EXPECT_EQ(run.status, 0);
}

}  // namespace
}  // namespace veyra::e2e
