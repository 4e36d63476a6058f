// The application's menus on the in-memory facility (AppKit's menu bar):
// the default menu installed by the build, swaps, routing of menu events,
// native activations, Quit, pop-ups.

#include "../app/app_fixture.hpp"
#include "veyra/app/plugin/plugin.hpp"
#include "veyra/menu/builders.hpp"
#include "veyra/menu/default_menu.hpp"
#include "veyra/menu/menu_manager.hpp"
#include "veyra/menu/native_menu.hpp"
#include "veyra/runtime/main_thread_context.hpp"

#include <gmock/gmock.h>

#include <set>
#include <thread>

namespace veyra::menu {
namespace {

using ::testing::ElementsAre;
using facility::MenuNode;

// Records every run event it sees.
class RecordingPlugin final : public Plugin {
 public:
  // The log is borrowed, not copied. The fixture's run callback writes to the same vector, so one
  // list shows the order in which callback and plugin were reached.
  explicit RecordingPlugin(std::vector<std::string>* log) : log_(log) {}
  std::string_view name() const override { return "recording"; }
  std::expected<void, Error> initialize(const AppHandle&, const boost::json::value&) override { return {}; }
  std::optional<std::string> initialization_script() const override { return std::nullopt; }
  std::optional<InitializationScript> initialization_script_2() const override { return std::nullopt; }
  void window_created(const Window&) override {}
  void webview_created(const Webview&) override {}
  bool on_navigation(const Webview&, std::string_view) override { return true; }
  void on_page_load(const Webview&, const PageLoadPayload&) override {}
  void on_event(const AppHandle&, const RunEvent& event) override {
    // Only menu events are written down, under the prefix "plugin"; other run events leave no
    // trace, so a test can compare the whole log.
    if (const auto* menu = std::get_if<app_event::MenuEvent>(&event)) log_->push_back("plugin " + menu->event.id);
  }
  bool extend_api(Invoke&) override { return false; }

 private:
  std::vector<std::string>* log_;
};

// Tests call build_with_window first, since menus() and handle() need a built application. After
// that they alternate between acting on the facility and calling run(), which lets the loop work
// off what the action queued.
class MenuManagerTest : public veyra::testing::AppTest {
 protected:
  std::vector<std::string> log;

  // Builds for "macos" with one window labelled "main", the label that the window listeners and
  // get_window use later.
  void build_with_window() {
    config::WindowConfig window;
    window.label = "main";
    window.url = config::WebviewUrl::from_text("https://app.example/");
    Builder builder("macos");
    builder.plugin(std::make_unique<RecordingPlugin>(&log));
    build(std::move(builder), veyra::testing::test_context({window}));
    // Makes run() come back once the loop has nothing left to do; otherwise a test would wait in
    // the loop for an exit that never comes.
    facility.loop().set_return_when_idle(true);
  }

  // Dereferences the manager without a check, so it is valid only once the application has been
  // built.
  MenuManager& menus() { return *menu_manager(handle()); }

  // Runs the loop until it is idle or the application ends, and returns the loop's code. It may be
  // called again to deliver events queued since the last run.
  int run() {
    return app->run_return([this](const AppHandle&, RunEvent& event) {
      if (const auto* menu = std::get_if<app_event::MenuEvent>(&event)) log.push_back("callback " + menu->event.id);
      // The request is logged only when it is also prevented, so a normal exit adds nothing to the
      // log.
      if (auto* exit = std::get_if<app_event::ExitRequested>(&event); exit != nullptr && prevent_exit) {
        log.push_back("exit requested");
        exit->api.prevent_exit();
      }
    });
  }

  // Read when the exit request arrives, not when run() starts, so a test can change it between two
  // runs.
  bool prevent_exit = false;

  // The submenus' titles and their items' texts as the main menu shows them.
  static std::vector<std::string> titles(const facility::MenuDescription& menu) {
    std::vector<std::string> out;
    for (const auto& submenu : menu.children) out.push_back(submenu.text);
    return out;
  }

  // Searches depth first and returns the first match, or null. "Close Window" exists under both
  // File and Window, and the one under File is found. The pointer leads into the given nodes, so
  // it must not be kept across a change of the menu.
  static const MenuNode* find(const std::vector<MenuNode>& nodes, std::string_view text) {
    for (const auto& node : nodes) {
      if (node.text == text) return &node;
      if (const auto* found = find(node.children, text)) return found;
    }
    return nullptr;
  }
};

TEST_F(MenuManagerTest, TheBuildInstallsTheDefaultMenuWithItsTexts) {
  build_with_window();
  const auto& main_menu = facility.main_menu();
  // The optional is dereferenced in the lines after this one, so an absent main menu has to stop
  // the test here.
  ASSERT_TRUE(main_menu.has_value());
  EXPECT_THAT(titles(*main_menu), ElementsAre("Tovenmark Dev", "File", "Edit", "View", "Window", "Help"));
  // The default menu took ids 1 to 26; the menu itself is the last.
  EXPECT_EQ(main_menu->id, "26");
  EXPECT_EQ(menus().model().next_id(), "27");
  std::size_t items = 0;
  for (const auto& submenu : main_menu->children) items += submenu.children.size();
  // The same total as in the model's own table test, so no item was lost on the way to the native
  // menu.
  EXPECT_EQ(items, 29U);
  // Window and Help are recognised by reserved ids, not by numbers from the counter, so their ids
  // stay the same whatever is created before them.
  EXPECT_EQ(main_menu->children[4].id, kWindowMenuId);
  EXPECT_EQ(main_menu->children[5].id, kHelpMenuId);
  EXPECT_TRUE(main_menu->children[5].children.empty());
  // The stash holds the installed menu and nothing else; the submenus have no entries of their
  // own.
  EXPECT_EQ(menus().stashed_ids(), std::vector<MenuId>{"26"});
}

// What each predefined item of the default menu answers to, on macOS
// (key equivalents) and on Linux (GTK accelerators).
TEST_F(MenuManagerTest, PredefinedItemsCarryBothPlatformsShortcuts) {
  build_with_window();
  struct Row {
    std::string_view text;
    std::optional<facility::MenuKeyEquivalent> appkit;
    std::optional<facility::MenuAccelerator> gtk;
  };
  // In the masks of these tests 8 stands for Command, 1 for Shift, 2 for Control and 4 for Option,
  // so Redo's kCmd | 1 is 9.
  constexpr std::uint8_t kCmd = 8;
  const facility::MenuAccelerator no_gtk{};
  const std::vector<Row> rows = {
      {"Quit Tovenmark Dev", facility::MenuKeyEquivalent{U'q', kCmd}, facility::MenuAccelerator{true, false, false, false, "q"}},
      {"Close Window", facility::MenuKeyEquivalent{U'w', kCmd}, facility::MenuAccelerator{true, false, false, false, "w"}},
      {"Redo", facility::MenuKeyEquivalent{U'z', kCmd | 1}, facility::MenuAccelerator{true, true, false, false, "z"}},
      {"Copy", facility::MenuKeyEquivalent{U'c', kCmd}, facility::MenuAccelerator{true, false, false, false, "c"}},
      {"Minimize", facility::MenuKeyEquivalent{U'm', kCmd}, facility::MenuAccelerator{true, false, false, false, "m"}},
      {"Toggle Full Screen", facility::MenuKeyEquivalent{U'f', kCmd | 2},
       facility::MenuAccelerator{false, false, false, false, "F11"}},
      {"Hide Tovenmark Dev", facility::MenuKeyEquivalent{U'h', kCmd}, std::nullopt},
      {"Zoom", std::nullopt, std::nullopt},
      {"Print\u2026", facility::MenuKeyEquivalent{U'p', kCmd}, facility::MenuAccelerator{true, false, false, false, "p"}},
      {"Reload", facility::MenuKeyEquivalent{U'r', kCmd}, facility::MenuAccelerator{true, false, false, false, "r"}},
      {"Zoom In", facility::MenuKeyEquivalent{U'=', kCmd}, facility::MenuAccelerator{true, false, false, false, "equal"}},
      {"Zoom Out", facility::MenuKeyEquivalent{U'-', kCmd}, facility::MenuAccelerator{true, false, false, false, "minus"}},
      {"Actual Size", facility::MenuKeyEquivalent{U'0', kCmd}, facility::MenuAccelerator{true, false, false, false, "0"}},
      {"About Tovenmark Dev", std::nullopt, std::nullopt},
  };
  (void)no_gtk;
  for (const auto& row : rows) {
    const auto* node = find(facility.main_menu()->children, row.text);
    ASSERT_NE(node, nullptr) << row.text;
    // Whole optionals are compared, so a row with nullopt demands that the item has no shortcut at
    // all, as with "Zoom".
    EXPECT_EQ(node->key_equivalent, row.appkit) << row.text;
    EXPECT_EQ(node->accelerator, row.gtk) << row.text;
  }
  // No null check is needed, because the last row of the loop has already asserted that this item
  // exists.
  const auto* about = find(facility.main_menu()->children, "About Tovenmark Dev");
  ASSERT_TRUE(about->about.has_value());
  EXPECT_EQ(about->about->name, "Tovenmark Dev");
  EXPECT_EQ(about->about->version, "1.0.0");
}

// Written by an application: CmdOrCtrl is Control on Linux, Cmd and Super
// stay Super; on macOS all three are Command.
TEST_F(MenuManagerTest, ApplicationAcceleratorsMapPerPlatform) {
  build_with_window();
  struct Row {
    std::string_view accelerator;
    facility::MenuKeyEquivalent appkit;
    facility::MenuAccelerator gtk;
  };
  // The four flags are Control, Shift, Alt and Super, in that order. AppKit names keys without a
  // printed character by private-use code points, so F4 becomes U+F707 and Page Up U+F72C. Num5
  // shows a difference between the platforms: AppKit gets the plain character 5, GTK the separate
  // key name KP_5.
  const std::vector<Row> rows = {
      {"CmdOrCtrl+Shift+K", {U'k', 8 | 1}, {true, true, false, false, "k"}},
      {"Cmd+K", {U'k', 8}, {false, false, false, true, "k"}},
      {"Super+Alt+F4", {U'\uF707', 8 | 4}, {false, false, true, true, "F4"}},
      {"Ctrl+PageUp", {U'\uF72C', 2}, {true, false, false, false, "Page_Up"}},
      {"Shift+Num5", {U'5', 1}, {false, true, false, false, "KP_5"}},
  };
  for (const auto& row : rows) {
    // The text is parsed when build() runs, so a spelling that is not accepted shows up here and
    // not when the menu is installed.
    auto item = MenuItemBuilder("Item").accelerator(std::string(row.accelerator)).build(menus().model());
    ASSERT_TRUE(item) << row.accelerator;
    auto submenu = SubmenuBuilder("Test").item(*item).build(menus().model());
    auto menu = MenuBuilder().item(*submenu).build(menus().model());
    ASSERT_TRUE(menus().set_app_menu(*menu));
    // Fetched anew in each pass, because the swap before it replaced the main menu. The reference
    // is good only until the next swap.
    const auto& node = facility.main_menu()->children.at(0).children.at(0);
    EXPECT_EQ(node.key_equivalent, row.appkit) << row.accelerator;
    EXPECT_EQ(node.accelerator, row.gtk) << row.accelerator;
  }
}

TEST_F(MenuManagerTest, SwapsAnswerThePreviousMenuAndKeepOnlyMenusInUse) {
  build_with_window();
  // A handle to the default menu, kept so that the swap's answer can be compared with it.
  const auto first = menus().app_menu();
  auto second = Menu::create(menus().model());
  auto previous = menus().set_app_menu(second);
  // Two layers are checked: the outer one says that the swap worked, the inner one that there was
  // a menu before it.
  ASSERT_TRUE(previous);
  ASSERT_TRUE(previous->has_value());
  // Compares the object and not the id, since two different menus may carry the same id.
  EXPECT_TRUE((*previous)->same_object(*first));
  // The default menu has left the stash, because after the swap nothing shows it any more.
  EXPECT_EQ(menus().stashed_ids(), std::vector<MenuId>{second.id()});
  EXPECT_TRUE(menus().is_menu_in_use(second.id()));

  // A menu that a window still shows stays in the stash.
  run();
  auto window = manager().get_window("main");
  ASSERT_TRUE(window);
  auto for_window = menus().set_window_menu(*window, second);
  ASSERT_TRUE(for_window);
  // Success with an empty inner value: the window had no menu of its own before.
  EXPECT_FALSE(for_window->has_value());
  auto removed = menus().remove_app_menu();
  ASSERT_TRUE(removed && removed->has_value());
  // The application no longer uses this menu but the window does, so one entry remains. Dropping
  // it along with the application's menu would take away one that is still shown.
  EXPECT_EQ(menus().stashed_ids(), std::vector<MenuId>{second.id()});
  EXPECT_FALSE(facility.main_menu().has_value());
}

// Concurrent swaps: each previous menu is handed back exactly once, and the
// slot ends with the one menu nobody got back.
TEST_F(MenuManagerTest, ConcurrentSwapsHandBackEachMenuOnce) {
  build_with_window();
  constexpr int kThreads = 8;
  std::vector<Menu> menus_to_set;
  // All menus are created before the threads start, so the threads compete for the application's
  // slot alone.
  for (int i = 0; i < kThreads; ++i) menus_to_set.push_back(Menu::create(menus().model()));
  // Sized in advance so that each thread writes to its own element; growing the vector from the
  // threads would need a lock.
  std::vector<std::optional<Menu>> previous(kThreads);
  {
    // The jthreads join when this inner block ends, so all answers are in place before they are
    // read below.
    std::vector<std::jthread> threads;
    for (int i = 0; i < kThreads; ++i) {
      // The index is captured by value, because the loop changes i while the threads run.
      threads.emplace_back([&, i] {
        auto answer = menus().set_app_menu(menus_to_set[static_cast<std::size_t>(i)]);
        if (answer) previous[static_cast<std::size_t>(i)] = *answer;
      });
    }
  }
  // A multiset keeps duplicates, so a menu handed back to two threads shows as a difference
  // instead of vanishing.
  std::multiset<MenuId> handed_back;
  for (const auto& menu : previous) {
    ASSERT_TRUE(menu.has_value());
    handed_back.insert(menu->id());
  }
  // Eight swaps give eight previous menus, and the one still installed makes nine: the default
  // menu "26" plus the eight set here. Which of them stays installed depends on timing, so only
  // the full set is compared.
  handed_back.insert(menus().app_menu()->id());
  std::multiset<MenuId> expected{"26"};
  for (const auto& menu : menus_to_set) expected.insert(menu.id());
  EXPECT_EQ(handed_back, expected);
  EXPECT_EQ(menus().stashed_ids(), std::vector<MenuId>{menus().app_menu()->id()});
}

// Global listeners, the window listener, the run callback and the plugins
// hear an activation once each, in that order; a check item has flipped
// before anyone hears it.
TEST_F(MenuManagerTest, AnActivationReachesListenersCallbackAndPluginsInOrder) {
  build_with_window();
  auto check = CheckMenuItemBuilder("Check").accelerator("CmdOrCtrl+Shift+K").build(menus().model());
  ASSERT_TRUE(check);
  auto menu = MenuBuilder().item(*SubmenuBuilder("Test").item(*check).build(menus().model())).build(menus().model());
  ASSERT_TRUE(menus().set_app_menu(*menu));
  menus().on_menu_event([&](const AppHandle&, const MenuEvent& event) {
    // Reads the live state of the item while the event is being delivered. It was built unchecked,
    // so " checked" proves that the flip came first.
    log.push_back("global " + event.id + (check->is_checked() ? " checked" : " unchecked"));
    // Registering from inside a listener must not deadlock.
    menus().on_menu_event([](const AppHandle&, const MenuEvent&) {});
  });
  menus().on_window_menu_event("main", [&](const Window& window, const MenuEvent& event) {
    log.push_back("window " + window.label() + " " + event.id);
  });
  // No window has this label, so this listener must stay silent; a "gone" entry would break the
  // exact comparison below.
  menus().on_window_menu_event("gone", [&](const Window&, const MenuEvent&) { log.push_back("gone"); });
  run();
  // The key press is accepted at once, but the log is compared only after the next run(), which
  // gives the loop time to deliver the event.
  ASSERT_TRUE(facility.press_key_equivalent(U'k', 8 | 1));
  run();
  EXPECT_THAT(log, ElementsAre("global " + check->id() + " checked", "window main " + check->id(),
                               "callback " + check->id(), "plugin " + check->id()));
}

TEST_F(MenuManagerTest, DisabledItemsAndPredefinedItemsProduceNoEvent) {
  build_with_window();
  auto item = MenuItemBuilder("Off").enabled(false).build(menus().model());
  auto copy = PredefinedMenuItem::create(menus().model(), PredefinedKind::Copy);
  auto menu = MenuBuilder().item(*SubmenuBuilder("Test").item(*item).item(*copy).build(menus().model()))
                  .build(menus().model());
  ASSERT_TRUE(menus().set_app_menu(*menu));
  run();
  // The facility itself turns a disabled item down, so there is nothing to deliver.
  EXPECT_FALSE(facility.choose_menu_item(native_key(*item)));
  // Copy is accepted, since the item is enabled, yet as a predefined item it must lead to no menu
  // event.
  EXPECT_TRUE(facility.choose_menu_item(native_key(*copy)));
  // Gives a wrongly queued event the chance to arrive; without this run an empty log would prove
  // nothing.
  run();
  EXPECT_TRUE(log.empty());
}

// A change of an item shows in the native menu.
TEST_F(MenuManagerTest, NativeMenusFollowTheModel) {
  build_with_window();
  auto item = MenuItemBuilder("Before").build(menus().model());
  auto submenu = SubmenuBuilder("Test").item(*item).build(menus().model());
  ASSERT_TRUE(menus().set_app_menu(*MenuBuilder().item(*submenu).build(menus().model())));
  // The menu is already installed and is not set again, so the new text and state have to reach
  // the native node by themselves.
  item->set_text("A&fter");
  item->set_enabled(false);
  const auto& node = facility.main_menu()->children.at(0).children.at(0);
  EXPECT_EQ(node.text, "After");
  // The native node carries two forms of the text: the plain one without the marker and one where
  // "&" has become "_" for GTK.
  EXPECT_EQ(node.mnemonic_text, "A_fter");
  EXPECT_FALSE(node.enabled);
  // Adds to the very list that node points into, so node is not used after this line.
  ASSERT_TRUE(submenu->append(*MenuItemBuilder("Second").build(menus().model())));
  EXPECT_EQ(facility.main_menu()->children.at(0).children.size(), 2U);
}

// Print…, Reload and the zoom items act on the key window's web view, as
// AppKit's responder chain would, and produce no menu event. Zoom stops at
// its limits however often it is pressed.
TEST_F(MenuManagerTest, TheWebViewItemsActOnTheFocusedWebViewWithoutAnEvent) {
  build_with_window();
  run();
  const auto& windows = handle().runtime().context().main_thread().windows();
  ASSERT_EQ(windows.size(), 1U);
  // The runtime's window leads to the facility's record by id, and that record leads to its web
  // view, where zoom, reloads and prints are counted.
  const auto* window_state = facility.window(windows.begin()->second.inner->id());
  ASSERT_NE(window_state, nullptr);
  ASSERT_EQ(window_state->webviews.size(), 1U);
  const auto* view = facility.webview(window_state->webviews.front());
  ASSERT_NE(view, nullptr);
  // Gives this window the focus, which the shortcuts below depend on, as they act on the focused
  // web view.
  facility.click_into(window_state->id);
  // Only the difference is checked later, so the test does not depend on how often the page was
  // reloaded before.
  const int reloads_before = view->reloads;

  constexpr std::uint8_t kCmd = 8;
  // Each press must still be accepted once the upper limit of 10 is reached; it just changes
  // nothing any more.
  for (int i = 0; i < 100; ++i) ASSERT_TRUE(facility.press_key_equivalent(U'=', kCmd));
  EXPECT_DOUBLE_EQ(view->zoom, 10);
  ASSERT_TRUE(facility.press_key_equivalent(U'0', kCmd));
  EXPECT_DOUBLE_EQ(view->zoom, 1);
  ASSERT_TRUE(facility.press_key_equivalent(U'=', kCmd));
  // Going back to 1 first makes this a test of a single step, from 1 to 1.2.
  EXPECT_DOUBLE_EQ(view->zoom, 1.2);
  for (int i = 0; i < 100; ++i) ASSERT_TRUE(facility.press_key_equivalent(U'-', kCmd));
  EXPECT_DOUBLE_EQ(view->zoom, 0.2);
  ASSERT_TRUE(facility.press_key_equivalent(U'0', kCmd));
  ASSERT_TRUE(facility.press_key_equivalent(U'r', kCmd));
  ASSERT_TRUE(facility.press_key_equivalent(U'p', kCmd));
  // Lets any queued event come through before the log is checked for being empty.
  run();
  EXPECT_DOUBLE_EQ(view->zoom, 1);
  EXPECT_EQ(view->reloads, reloads_before + 1);
  EXPECT_EQ(view->prints, 1);
  EXPECT_TRUE(log.empty());
}

TEST_F(MenuManagerTest, QuitAsksWhetherTheApplicationMayEnd) {
  build_with_window();
  prevent_exit = true;
  run();
  ASSERT_TRUE(facility.press_key_equivalent(U'q', 8));
  // The exit was prevented, so the loop carries on and returns its idle code in place of an exit
  // code.
  EXPECT_EQ(run(), facility::memory::MemoryEventLoop::kIdle);
  EXPECT_THAT(log, ElementsAre("exit requested"));
  prevent_exit = false;
  // The same key once more, now with nobody objecting: the application ends and run() returns 0.
  ASSERT_TRUE(facility.press_key_equivalent(U'q', 8));
  EXPECT_EQ(run(), 0);
}

TEST_F(MenuManagerTest, CloseWindowRunsTheCloseHandshake) {
  build_with_window();
  run();
  auto& windows = handle().runtime().context().main_thread().windows();
  // Exactly one window is open, so closing it must also end the application, which is what the
  // exit code below shows.
  ASSERT_EQ(windows.size(), 1U);
  ASSERT_TRUE(facility.press_key_equivalent(U'w', 8));
  EXPECT_EQ(run(), 0);  // the last window went, and nothing prevented the exit
}

TEST_F(MenuManagerTest, PopupsShowAtLogicalPositionsAndReport) {
  build_with_window();
  run();
  auto window = manager().get_window("main");
  ASSERT_TRUE(window);
  auto item = MenuItemBuilder("Pop").build(menus().model());
  auto menu = MenuBuilder().item(*item).build(menus().model());
  // The position is given in physical pixels, but the facility expects logical ones. At a scale
  // factor of 2, for example, (40, 60) would be recorded as (20, 30).
  ASSERT_TRUE(menus().popup(*window, *menu, runtime::Position{PhysicalPosition<std::int32_t>{40, 60}}));
  // Without a position the facility is told so by an empty value, not by (0, 0).
  ASSERT_TRUE(menus().popup(*window, *menu, std::nullopt));
  const auto* state = facility.window(handle().runtime().context().main_thread().windows().begin()->second.inner->id());
  ASSERT_NE(state, nullptr);
  ASSERT_EQ(state->popups.size(), 2U);
  const double scale = state->scale_factor;
  EXPECT_EQ(state->popups[0].second, (LogicalPosition<double>{40 / scale, 60 / scale}));
  EXPECT_EQ(state->popups[1].second, std::nullopt);
  // The item belongs to the pop-up menu only and not to the application's menu, so this also shows
  // that activations are routed for pop-ups.
  ASSERT_TRUE(facility.choose_menu_item(native_key(*item)));
  run();
  // The menu was shown twice, yet one choice gives one event for the callback and one for the
  // plugin.
  EXPECT_THAT(log, ElementsAre("callback " + item->id(), "plugin " + item->id()));
}

}  // namespace
}  // namespace veyra::menu
