/*
 * Checks the rules that tie windows, web views and labels together once they exist: which labels
 * are valid, when a window counts as a webview window, when a web view may move, and how a command
 * finds its target. The tests open real windows on the fixture's in-memory engine and compare
 * three views of the same thing: the object in hand, the manager's registry and the native side.
 * Clones of a web view share its current window, so a move made through one is visible through the
 * others.
 */
#include "app_fixture.hpp"
#include "veyra/app/caller_resolution.hpp"
#include "veyra/app/webview_builder.hpp"
#include "veyra/app/window_builder.hpp"
#include "veyra/runtime/main_thread_context.hpp"
#include "veyra/url/label.hpp"

namespace veyra {
namespace {

using testing::AppTest;

// The helpers return the opened object itself, so a failure to open is recorded as a test failure
// here and the tests can stay free of error handling. They use `EXPECT` because googletest's
// `ASSERT` macros work only in functions returning void.
class WindowObjectsTest : public AppTest {
 protected:
  static config::WindowConfig window_config(std::string label) {
    config::WindowConfig window;
    window.label = std::move(label);
    window.url = config::WebviewUrl::from_text("https://app.example/");
    return window;
  }
  WebviewWindow open(std::string window_label, std::string webview_label) {
    auto window = WindowBuilder::from_config(handle(), window_config(std::move(window_label)));
    EXPECT_TRUE(window.has_value());
    auto created = std::move(*window).with_webview(
        WebviewBuilder(std::move(webview_label), config::WebviewUrl::from_text("https://app.example/")));
    // The streamed error text is evaluated only when the expectation fails, which is the only time
    // `error()` may be read.
    EXPECT_TRUE(created.has_value()) << created.error().text();
    return std::move(*created);
  }
  // Finishes with `build` instead of `with_webview`, so the window has no web view even though its
  // configuration carries a URL.
  Window open_alone(std::string label) {
    auto window = WindowBuilder::from_config(handle(), window_config(std::move(label)));
    EXPECT_TRUE(window.has_value());
    auto built = std::move(*window).build();
    EXPECT_TRUE(built.has_value()) << built.error().text();
    return std::move(*built);
  }
};

TEST(Labels, LettersAndDigitsOfEveryScriptPassAndEverythingElseFails) {
  // The empty label passes. Among the numbers are not only decimal digits such as the Arabic-Indic
  // ones, but also a Roman numeral character and a superscript two.
  for (std::string_view valid : std::vector<std::string_view>{"", "main", "settings/advanced:1", "a-b_c", "設定", "Ωmega", "٣٤", "Ⅻ", "x²"}) {
    EXPECT_TRUE(url::is_valid_label(valid)) << valid;
  }
  using namespace std::string_view_literals;
  // The text `\xe2\x82` is a three-byte UTF-8 sequence cut off after two bytes. The last entry
  // needs the `sv` suffix: built from a plain literal, the view would end at the NUL and hold just
  // `nul`, which is a valid label.
  for (std::string_view invalid : std::vector<std::string_view>{"has space", "dot.ted", "quote\"", "emoji😀", "tab\t", "bad\xff", "\xe2\x82",
                                   "nul\0x"sv}) {
    EXPECT_FALSE(url::is_valid_label(invalid)) << invalid;
  }
}

TEST_F(WindowObjectsTest, AUnicodeLabelNamesAWindowAndItsWebview) {
  build();
  auto created = open("設定/advanced:1", "設定/advanced:1");
  EXPECT_TRUE(manager().get_window("設定/advanced:1").has_value());
  EXPECT_EQ(created.webview.window_label(), "設定/advanced:1");
}

// The rule is about all web views of the window: `main` holds one of the same name, `host` holds
// `panel` and so fails, and a window with none satisfies it trivially.
TEST_F(WindowObjectsTest, AWindowIsAWebviewWindowWhenAllItsWebviewsCarryItsLabel) {
  build();
  auto main = open("main", "main");
  auto host = open("host", "panel");
  auto empty = open_alone("empty");
  EXPECT_TRUE(main.window.is_webview_window());
  EXPECT_FALSE(host.window.is_webview_window());
  EXPECT_TRUE(empty.is_webview_window());  // no web views at all
  EXPECT_TRUE(empty.webviews().empty());
  ASSERT_EQ(host.window.webviews().size(), 1u);
  EXPECT_EQ(host.window.webviews().front().label(), "panel");
}

// Both ends of a move are checked: neither the window being left nor the one being entered may be
// a webview window.
TEST_F(WindowObjectsTest, OnlyAWebviewOutsideWebviewWindowsMovesAndOnlyIntoAnotherSuchWindow) {
  build();
  auto main = open("main", "main");
  auto first = open("first", "panel");
  auto second = open("second", "sidebar");
  auto empty = open_alone("empty");
  const std::string refused = "cannot reparent when using a WebviewWindow";

  auto into_main = first.webview.reparent(main.window);
  ASSERT_FALSE(into_main.has_value());
  EXPECT_EQ(into_main.error().text(), refused);
  // Here the target would be acceptable, but the web view sits in a webview window, and that alone
  // is enough to refuse.
  auto out_of_main = main.webview.reparent(second.window);
  ASSERT_FALSE(out_of_main.has_value());
  EXPECT_EQ(out_of_main.error().text(), refused);
  auto into_empty = first.webview.reparent(empty);  // a window with no web views counts as a webview window
  ASSERT_FALSE(into_empty.has_value());
  EXPECT_EQ(into_empty.error().text(), refused);
  // Three attempts have been refused by now, two of them on this web view, and it is still where
  // it was.
  EXPECT_EQ(first.webview.window_label(), "first");

  ASSERT_TRUE(first.webview.reparent(second.window).has_value());
  // Every clone sees the move, the registry's among them, and so does the native side.
  EXPECT_EQ(first.webview.window_label(), "second");
  EXPECT_EQ(manager().get_webview("panel")->window_label(), "second");
  EXPECT_EQ(first.webview.dispatcher().window_id(), second.window.dispatcher().id());
  // `second` now holds its own `sidebar` and the moved `panel`, and `first` is left with nothing.
  EXPECT_EQ(second.window.webviews().size(), 2u);
  EXPECT_TRUE(first.window.webviews().empty());
}

// The caller is `panel` inside `host`, with two different labels, so a mix-up of window and web
// view would show in the results.
TEST_F(WindowObjectsTest, CommandsNameTheirTargetRelativeToTheCaller) {
  build();
  auto main = open("main", "main");
  auto host = open("host", "panel");
  const auto& caller = host.webview;

  // An absent name and an empty one both mean the caller's own window or web view.
  for (std::optional<std::string_view> own : {std::optional<std::string_view>{}, std::optional<std::string_view>{""}}) {
    auto window = resolve_window(caller, own);
    ASSERT_TRUE(window.has_value());
    EXPECT_EQ(window->label(), "host");
    auto webview = resolve_webview(caller, own);
    ASSERT_TRUE(webview.has_value());
    EXPECT_EQ(webview->label(), "panel");
  }
  EXPECT_EQ(resolve_window(caller, "main")->label(), "main");
  EXPECT_EQ(resolve_webview(caller, "main")->label(), "main");
  // Window and web view labels are looked up separately: `panel` exists only as a web view and
  // `host` only as a window, so each is unknown to the other lookup.
  EXPECT_EQ(resolve_window(caller, "panel").error().text(), "window not found");
  EXPECT_EQ(resolve_webview(caller, "host").error().text(), "webview not found");
}

// The parent is looked up by label in `from_config`, before anything is built, so the parent
// window has to be opened first.
TEST_F(WindowObjectsTest, AConfiguredParentMustExist) {
  build();
  auto child = window_config("child");
  child.parent = "missing";
  auto refused = WindowBuilder::from_config(handle(), child);
  ASSERT_FALSE(refused.has_value());
  EXPECT_EQ(refused.error().text(), "window not found");
  // Opens a window whose label is literally `missing`. The returned object is dropped at once, yet
  // the window stays registered, and the unchanged configuration is accepted now.
  open_alone("missing");
  EXPECT_TRUE(WindowBuilder::from_config(handle(), child).has_value());
}

TEST_F(WindowObjectsTest, AWindowWithoutItsOwnIconGetsTheDefaultOne) {
  build();
  ASSERT_TRUE(manager().default_window_icon.has_value());
  auto window = open_alone("iconic");
  // The dispatcher's id is the runtime's, not the engine's. The lookup therefore goes through the
  // runtime's table of windows to the inner native window, whose id the in-memory engine knows.
  auto& wrappers = handle().runtime().context().main_thread().windows();
  auto wrapper = wrappers.find(window.dispatcher().id());
  ASSERT_NE(wrapper, wrappers.end());
  const auto* state = facility.window(wrapper->second.inner->id());
  ASSERT_NE(state, nullptr);
  ASSERT_TRUE(state->attributes.icon.has_value());
  const auto& icon = *manager().default_window_icon;
  EXPECT_EQ(state->attributes.icon->width, icon.width());
  EXPECT_EQ(state->attributes.icon->rgba, std::vector<std::uint8_t>(icon.rgba().begin(), icon.rgba().end()));
}

}  // namespace
}  // namespace veyra
