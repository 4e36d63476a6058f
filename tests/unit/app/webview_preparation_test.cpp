/*
 * Checks what a web view is given when it is built and how it reacts to engine events afterwards:
 * scripts, resolved URL, labels, scheme handlers and hooks. The tests build an application on an
 * in-memory engine, open a window together with its web view, then read the engine's record of the
 * newest web view or play events into it. Hooks and protocol handlers go on the `Builder` before
 * the application is built, while the manager's own callbacks are set after that. Responses and
 * events that pass through the main loop are read only after `run_return` has come back.
 */
#include "app_fixture.hpp"
#include "veyra/app/event_bus.hpp"
#include "veyra/app/webview_builder.hpp"
#include "veyra/app/webview_manager.hpp"
#include "veyra/app/window_builder.hpp"
#include "veyra/scripts/bootstrap.hpp"

#include <algorithm>
#include <filesystem>
#include <optional>

namespace veyra {
namespace {

using facility::InitializationScript;
using testing::AppTest;

// The default is an ordinary https page, which URL resolution leaves as given, so tests that care
// only about labels or settings need not name a page.
config::WindowConfig window_config(std::string label, std::string url = "https://app.example/") {
  config::WindowConfig window;
  window.label = std::move(label);
  window.url = config::WebviewUrl::from_text(url);
  return window;
}

// Both `open` overloads stop at the window builder's error and otherwise hand back what
// `with_webview` returns, so a test sees a failure of either step in the same way. The
// `newest_webview` helpers read the back of the engine's list, so at least one web view must have
// been built before they are called.
class PreparationTest : public AppTest {
 protected:
  // Creates the window `label` with its web view, as set-up does.
  std::expected<WebviewWindow, Error> open(const config::WindowConfig& config) {
    auto window = WindowBuilder::from_config(handle(), config);
    if (!window) return std::unexpected(window.error());
    // `with_webview` is called on an rvalue, so the window builder is used up here and cannot be
    // built a second time.
    return std::move(*window).with_webview(WebviewBuilder::from_config(config));
  }
  // Takes a finished web view builder, so the window and the web view can carry different labels.
  // The page comes from `webview`, not from the URL in the window's configuration.
  std::expected<WebviewWindow, Error> open(std::string window_label, WebviewBuilder webview) {
    auto window = WindowBuilder::from_config(handle(), window_config(std::move(window_label)));
    if (!window) return std::unexpected(window.error());
    return std::move(*window).with_webview(std::move(webview));
  }
  // The engine's record of the most recently built web view.
  facility::memory::WebviewState& newest_webview() { return *facility.webview(facility.webviews().back()); }
  // Opening another web view changes the answer, so tests that play several events into one view
  // keep the id in a local.
  facility::memory::NativeWebviewId newest_webview_id() { return facility.webviews().back(); }
};

// The expected order is the bridge object, the invoke script, the metadata, the composite script,
// the plugins' scripts and finally the web view's own script. The first four are for the main
// frame only; the others keep the flag they were registered with.
TEST_F(PreparationTest, EveryPageGetsTheBridgeScriptsInOrderWithTheirFrameFlags) {
  Builder builder("macos");
  // The flag is false here, unlike that of the bridge scripts, so a plugin script that lost its
  // own flag on the way would make the comparison fail.
  builder.plugin(PluginBuilder("late").js_init_script("plugin();", false).build());
  build(std::move(builder));

  WebviewBuilder webview("panel", config::WebviewUrl::from_text("https://app.example/"));
  webview.initialization_script("own();", false);
  // This setting has to show up inside the composite script, which is why `protocol_scheme` is
  // expected to be `https` below.
  webview.attributes().use_https_scheme = true;
  ASSERT_TRUE(open("host", std::move(webview)).has_value());

  std::vector<InitializationScript> expected{
      {scripts::bridge_object_script(), true},
      {manager().webview_manager.invoke_initialization_script, true},
      {scripts::metadata_script("host", "panel"), true},
      {scripts::composite_script({.freeze_prototype = manager().config.app.security.freeze_prototype,
                                  .os_name = "macos",
                                  .protocol_scheme = "https",
                                  .event_initialization_script = event_initialization_script()}),
       true},
  };
  // The manager is asked for its plugins' scripts instead of listing only `late`, so scripts of
  // other registered plugins are counted at their proper place too. Each is expected in its
  // wrapped form, whereas the web view's own script is installed unwrapped.
  for (const auto& script : manager().plugins().initialization_scripts()) {
    expected.push_back({scripts::wrap_plugin_script(script.script), script.for_main_frame_only});
  }
  expected.push_back({"own();", false});
  // The engine puts its own `window.ipc` script before everything it is given.
  const auto& installed = newest_webview().description.scripts;
  // This must be an assertion that stops the test: with fewer scripts than expected, the
  // subtraction from `end()` below would point before the start of the vector.
  ASSERT_GE(installed.size(), expected.size());
  EXPECT_EQ(std::vector<InitializationScript>(installed.end() - static_cast<std::ptrdiff_t>(expected.size()),
                                              installed.end()),
            expected);
  // Together with the comparison of the tail, a surplus of exactly one means that the only
  // additional script stands at the very front.
  EXPECT_EQ(installed.size(), expected.size() + 1);
  // The test plugin's script is among the plugins', with its own flag.
  EXPECT_NE(std::find(expected.begin(), expected.end(),
                      InitializationScript{scripts::wrap_plugin_script("plugin();"), false}),
            expected.end());
}

TEST_F(PreparationTest, TheZoomScriptComesLastOnlyWhenZoomKeysAreEnabled) {
  build();
  auto zoomed = window_config("zoomed");
  zoomed.zoom_hotkeys_enabled = true;
  ASSERT_TRUE(open(zoomed).has_value());
  // Copied, not referenced, because the next `open` makes another web view the newest one.
  const auto with_zoom = newest_webview().description.scripts;
  ASSERT_TRUE(open(window_config("plain")).has_value());
  const auto without = newest_webview().description.scripts;

  EXPECT_EQ(with_zoom.back(), (InitializationScript{scripts::zoom_script("macos"), true}));
  // With one script more, the last of `without` lines up with the one before the zoom script. If
  // `without` held 6 entries, `with_zoom` would hold 7, and index 7 - 2 = 5 is the last index of
  // `without`.
  ASSERT_EQ(with_zoom.size(), without.size() + 1);
  // Apart from the labels in the metadata script, everything before it is the same.
  EXPECT_EQ(with_zoom[with_zoom.size() - 2], without.back());
}

TEST(WebviewUrlResolution, AppPathsJoinTheAppBaseAndOtherUrlsStayAsGiven) {
  struct Case {
    config::WebviewUrl url;
    std::string resolved;
  };
  // `index.html` gives the bare base, but `/index.html` keeps its path, and a query survives the
  // join. The byte 0xFF is not valid UTF-8, so it is replaced by U+FFFD, whose three UTF-8 bytes
  // appear percent-encoded as `%EF%BF%BD`.
  const std::vector<Case> cases{
      {config::WebviewUrl::app("index.html"), "veyra://localhost"},
      {config::WebviewUrl::app("settings.html"), "veyra://localhost/settings.html"},
      {config::WebviewUrl::app("sub/page.html?tab=2"), "veyra://localhost/sub/page.html?tab=2"},
      {config::WebviewUrl::app("/index.html"), "veyra://localhost/index.html"},
      {config::WebviewUrl::app("a\xff.html"), "veyra://localhost/a%EF%BF%BD.html"},
      {config::WebviewUrl::from_text("https://app.example/start"), "https://app.example/start"},
      {config::WebviewUrl::from_text("myapp://host/path"), "myapp://host/path"},
  };
  for (const auto& c : cases) {
    auto resolved = resolve_webview_url(c.url);
    ASSERT_TRUE(resolved.has_value()) << c.url.text;
    EXPECT_EQ(*resolved, c.resolved) << c.url.text;
  }
  // The same text is refused both as a full URL and as an app path, so marking a data URL as an
  // app path does not get it joined to the base.
  for (const auto& data : {config::WebviewUrl::from_text("data:text/html,<p>hi"),
                           config::WebviewUrl::app("data:text/html,<p>hi")}) {
    auto refused = resolve_webview_url(data);
    ASSERT_FALSE(refused.has_value()) << data.text;
    EXPECT_EQ(refused.error().text(), "data URLs are not supported without the `webview-data-url` feature.");
  }
}

// URL resolution is part of building, so the engine receives the resolved address, and a URL that
// cannot be resolved makes the whole `open` fail.
TEST_F(PreparationTest, AWebviewIsBuiltAtItsResolvedUrlWithItsOrigin) {
  build();
  WebviewBuilder webview("panel", config::WebviewUrl::app("settings.html"));
  ASSERT_TRUE(open("host", std::move(webview)).has_value());
  EXPECT_EQ(newest_webview().description.url, "veyra://localhost/settings.html");

  // The window's label and settings are fine here; only the web view's URL is refused. Neither
  // label may stay registered, or a later attempt with the same names would be turned down as a
  // duplicate.
  auto refused = open("other", WebviewBuilder("data", config::WebviewUrl::from_text("data:text/html,x")));
  ASSERT_FALSE(refused.has_value());
  EXPECT_EQ(refused.error().text(), "data URLs are not supported without the `webview-data-url` feature.");
  EXPECT_FALSE(manager().get_window("other").has_value());
  EXPECT_FALSE(manager().get_webview("data").has_value());
}

TEST_F(PreparationTest, TheDataDirectoryIsCreatedWithItsParents) {
  build();
  const auto directory = std::filesystem::path(::testing::TempDir()) / "veyra-preparation" / "nested" / "store";
  // Two levels up from `store` is `veyra-preparation`. Removing that whole tree means a directory
  // left by an earlier run cannot satisfy the check, and that the missing parents have to be
  // created as well.
  std::filesystem::remove_all(directory.parent_path().parent_path());
  auto config = window_config("stored");
  config.data_directory = directory;
  ASSERT_TRUE(open(config).has_value());
  EXPECT_TRUE(std::filesystem::is_directory(directory));
}

// A window and its web view claim one label each, in separate registries. If either claim fails,
// the other must be given back and nothing may reach the engine.
TEST_F(PreparationTest, TakenAndInvalidLabelsAreRefusedAndLeaveTheFirstUntouched) {
  build();
  auto first = open(window_config("main"));
  ASSERT_TRUE(first.has_value());
  // Counts the engine's web views, not its windows. The count must stay the same through every
  // refused case.
  const auto windows_before = facility.webviews().size();

  struct Case {
    std::string window;
    std::string webview;
    std::string error;
  };
  const std::string label_rule =
      "runtime error: Window labels must only include alphanumeric characters, `-`, `/`, `:` and `_`.";
  // The bad label stands on the window's side in some cases and on the web view's side in others.
  // With `fresh` and `main`, for example, the window label is free and only the web view label is
  // taken, so the claim on `fresh` has to be released again.
  const std::vector<Case> cases{
      {"main", "fresh", "a window with label `main` already exists"},
      {"fresh", "main", "a webview with label `main` already exists"},
      {"has space", "fresh", label_rule},
      {"fresh", "has space", label_rule},
      {"fresh", "quote\"", label_rule},
  };
  for (const auto& c : cases) {
    auto refused = open(c.window, WebviewBuilder(c.webview, config::WebviewUrl::from_text("https://app.example/")));
    ASSERT_FALSE(refused.has_value()) << c.window << " / " << c.webview;
    EXPECT_EQ(refused.error().text(), c.error);
    // Nothing was built and every claimed label is free again.
    EXPECT_EQ(facility.webviews().size(), windows_before);
    EXPECT_FALSE(manager().get_window("fresh").has_value());
    EXPECT_FALSE(manager().get_webview("fresh").has_value());
  }
  // Comparing ids, and not just labels, shows that the registry still holds the first `main` and
  // not a replacement of the same name.
  EXPECT_EQ(manager().get_webview("main")->dispatcher().webview_id(), first->webview.dispatcher().webview_id());
  EXPECT_EQ(manager().get_window("main")->dispatcher().id(), first->window.dispatcher().id());
  // A refused label was not kept: it can be used now.
  EXPECT_TRUE(open("fresh", WebviewBuilder("fresh", config::WebviewUrl::from_text("https://app.example/"))));

  // `from_config` accepts a label that is already taken; the clash is reported by `build`. The
  // rule therefore also holds for a window without a web view.
  auto alone = WindowBuilder::from_config(handle(), window_config("main"));
  ASSERT_TRUE(alone.has_value());
  auto built = std::move(*alone).build();
  ASSERT_FALSE(built.has_value());
  EXPECT_EQ(built.error().text(), "a window with label `main` already exists");
}

// The handler is registered on the builder, before the application and its web view exist, so the
// web view is created with the application's `ipc` handler in place.
TEST_F(PreparationTest, AnAppSchemeNamedIpcReplacesTheBuiltInOneForLaterWebviews) {
  Builder builder("macos");
  std::vector<std::string> asked_by;
  builder.register_uri_scheme_protocol(
      "ipc", std::make_shared<UriSchemeProtocol>([&](const UriSchemeContext& context, facility::HttpRequest,
                                                     runtime::UriSchemeResponder responder) {
        // The context's label is copied into a string of its own, which the test reads after the
        // handler has returned.
        asked_by.emplace_back(context.webview_label);
        facility::HttpResponse response;
        // This status is read back at the end, to tell this handler's answer from one given by the
        // built-in `ipc` handler.
        response.status = 299;
        std::move(responder).respond(std::move(response));
      }));
  build(std::move(builder));
  ASSERT_TRUE(open(window_config("main")).has_value());

  facility::HttpRequest request;
  request.method = "POST";
  // The path is percent-encoded: `%3A` is a colon and `%7C` a vertical bar, so it reads
  // `plugin:app|version`.
  request.uri = "ipc://localhost/plugin%3Aapp%7Cversion";
  auto exchange = facility.send_scheme_request(newest_webview_id(), "ipc", std::move(request));
  // Lets `run_return` come back once the loop has nothing left to do. The exchange is inspected
  // only after that, when the handler has had its turn.
  facility.loop().set_return_when_idle(true);
  app->run_return([](const AppHandle&, RunEvent&) {});
  ASSERT_TRUE(exchange->response.has_value());
  EXPECT_EQ(exchange->response->status, 299);
  EXPECT_EQ(asked_by, (std::vector<std::string>{"main"}));
  // The asset scheme is still there: only the name the application took was replaced.
  EXPECT_TRUE(newest_webview().has_scheme("veyra"));
}

// The web view's own handler is asked first, then the plugins in the order they were added. The
// first refusal ends the questioning, and a navigation goes ahead only if nobody refuses.
TEST_F(PreparationTest, ANavigationTheWebviewRefusesIsRefusedEvenWhenEveryPluginAllows) {
  std::vector<std::string> asked;
  Builder builder("macos");
  builder.plugin(PluginBuilder("first")
                     .on_navigation([&](const Webview& webview, std::string_view url) {
                       asked.push_back("first:" + webview.label() + ":" + std::string(url));
                       // Allows every URL except those containing `first-refuses`, so one plugin
                       // can refuse one navigation and let the next pass.
                       return url.find("first-refuses") == std::string_view::npos;
                     })
                     .build());
  builder.plugin(PluginBuilder("second")
                     .on_navigation([&](const Webview&, std::string_view url) {
                       asked.push_back("second:" + std::string(url));
                       return true;
                     })
                     .build());
  build(std::move(builder));
  WebviewBuilder webview("main", config::WebviewUrl::from_text("https://app.example/"));
  webview.on_navigation([](const Webview&, const url::Url& url) { return url.hostname() != "blocked.example"; });
  ASSERT_TRUE(open("main", std::move(webview)).has_value());
  const auto id = newest_webview_id();

  EXPECT_FALSE(facility.navigate(id, "https://blocked.example/"));
  // The web view's own handler has refused already, so no plugin was asked. The empty list also
  // shows that opening the web view did not put its start page before the plugins.
  EXPECT_TRUE(asked.empty());
  EXPECT_FALSE(facility.navigate(id, "https://app.example/first-refuses"));
  EXPECT_TRUE(facility.navigate(id, "https://app.example/next"));
  // Two navigations leave three entries: `first` refuses `/first-refuses`, so `second` never hears
  // of it, and both are asked about `/next`.
  EXPECT_EQ(asked, (std::vector<std::string>{"first:main:https://app.example/first-refuses",
                                             "first:main:https://app.example/next",
                                             "second:https://app.example/next"}));
}

// Every plugin hears of the window before any plugin hears of the web view; the calls are not
// grouped by plugin.
TEST_F(PreparationTest, PluginsHearOfTheWindowThenTheWebviewInPluginOrder) {
  std::vector<std::string> heard;
  Builder builder("macos");
  for (const char* name : {"first", "second"}) {
    builder.plugin(PluginBuilder(name)
                       .on_window_ready([&heard, name](const Window& window) {
                         heard.push_back(std::string(name) + ":window:" + window.label());
                       })
                       .on_webview_ready([&heard, name](const Webview& webview) {
                         // Recorded before the hook runs, in its window.
                         heard.push_back(std::string(name) + ":webview:" + webview.label() + "@" +
                                         webview.window_label() + ":" +
                                         (webview.app_handle().manager().get_webview(webview.label()) ? "recorded" : ""));
                       })
                       .build());
  }
  build(std::move(builder));
  ASSERT_TRUE(open("host", WebviewBuilder("panel", config::WebviewUrl::from_text("https://app.example/"))));
  EXPECT_EQ(heard, (std::vector<std::string>{"first:window:host", "second:window:host",
                                             "first:webview:panel@host:recorded",
                                             "second:webview:panel@host:recorded"}));
}

// One load event is passed to three listeners in a fixed order: the manager's callback, the
// plugins' hooks, and the handler set on the web view's builder.
TEST_F(PreparationTest, PageLoadsReachTheAppThenThePluginsThenTheWebview) {
  std::vector<std::string> heard;
  Builder builder("macos");
  builder.plugin(PluginBuilder("plugin")
                     .on_page_load([&](const Webview& webview, const PageLoadPayload& payload) {
                       heard.push_back("plugin:" + webview.label() + ":" + payload.url);
                     })
                     .build());
  build(std::move(builder));
  // This callback lives on the manager, which exists only after `build`, so it cannot be set along
  // with the plugin.
  manager().webview_manager.on_page_load = [&](const Webview&, const PageLoadPayload&) { heard.push_back("app"); };
  WebviewBuilder webview("main", config::WebviewUrl::from_text("https://app.example/"));
  webview.on_page_load([&](const Webview&, const PageLoadPayload& payload) {
    heard.push_back(payload.event == PageLoadEvent::Finished ? "own:finished" : "own:started");
  });
  ASSERT_TRUE(open("main", std::move(webview)).has_value());
  // Only a finished load is played in, so the list below holds `own:finished` and no
  // `own:started`.
  facility.load(newest_webview_id(), facility::LoadEvent::Finished, "https://app.example/");
  facility.loop().set_return_when_idle(true);
  app->run_return([](const AppHandle&, RunEvent&) {});
  EXPECT_EQ(heard, (std::vector<std::string>{"app", "plugin:main:https://app.example/", "own:finished"}));
}

TEST_F(PreparationTest, AnEndedContentProcessReachesTheApplicationsHandlerInsteadOfTheReload) {
  build();
  std::vector<std::string> ended;
  // With this callback set, an ended process is reported by label and the view is not reloaded.
  // Without it the engine record would show a reload, as the test of the crashing page does.
  manager().webview_manager.on_web_content_process_terminate = [&](const Webview& webview) {
    ended.push_back(webview.label());
  };
  ASSERT_TRUE(open(window_config("main")).has_value());
  facility.terminate_content_process(newest_webview_id());
  facility.loop().set_return_when_idle(true);
  app->run_return([](const AppHandle&, RunEvent&) {});
  EXPECT_EQ(ended, (std::vector<std::string>{"main"}));
  EXPECT_EQ(newest_webview().reloads, 0);
}

// Whether a navigation to the shell's own schemes is allowed depends on the document the view
// currently shows and on who asked for it.
TEST_F(PreparationTest, ARemoteDocumentCannotTakeTheViewToThePagesOfTheShell) {
  build();
  ASSERT_TRUE(open(window_config("main")).has_value());
  const auto id = newest_webview_id();
  EXPECT_TRUE(facility.navigate(id, "https://app.example/", true));  // the application's start
  // The commit makes the remote page the current document, and the refusals below depend on that.
  // Committing a `veyra:` page further down lifts them again.
  facility.load(id, facility::LoadEvent::Committed, "https://app.example/");
  for (const char* target : {"veyra://localhost/", "veyra://localhost/index.html", "ipc://localhost/x"}) {
    EXPECT_FALSE(facility.navigate(id, target)) << target;            // the page's own, main frame or frame
    EXPECT_FALSE(facility.navigate(id, target, false, true)) << target;  // with a click too
    EXPECT_TRUE(facility.navigate(id, target, true)) << target;       // the application's (or automation's)
  }
  // Only the shell's addresses are closed to the remote page; it may still go to another web site.
  EXPECT_TRUE(facility.navigate(id, "https://elsewhere.example/"));
  // A local page keeps its rights.
  facility.load(id, facility::LoadEvent::Committed, "veyra://localhost/");
  EXPECT_TRUE(facility.navigate(id, "veyra://localhost/other.html"));
}

// The `Origin` header decides: a request without one, or with the shell's own origin, is served,
// and the foreign origins tried here get 403.
TEST_F(PreparationTest, TheAssetSchemeServesLocalPagesAndRefusesRemoteOrigins403) {
  build();
  ASSERT_TRUE(open(window_config("main")).has_value());
  // Sends one request and runs the loop until idle, so each call is complete before the next one
  // starts. An exchange without a response gives 0, which is no HTTP status and so cannot be
  // mistaken for an answer.
  auto get = [&](std::optional<std::string> origin) {
    facility::HttpRequest request;
    request.uri = "veyra://localhost/index.html";
    if (origin) request.headers.emplace_back("Origin", *origin);
    auto exchange = facility.send_scheme_request(newest_webview_id(), "veyra", std::move(request));
    facility.loop().set_return_when_idle(true);
    app->run_return([](const AppHandle&, RunEvent&) {});
    return exchange->response ? exchange->response->status : 0;
  };
  EXPECT_EQ(get(std::nullopt), 200);  // a navigation, or an image or script load
  EXPECT_EQ(get("veyra://localhost"), 200);
  EXPECT_EQ(get("https://app.example"), 403);  // even the web view's own remote origin
  EXPECT_EQ(get("http://127.0.0.1:8080"), 403);
  EXPECT_EQ(get("null"), 403);  // a sandboxed frame
}

// No termination callback is set here, so the built-in treatment applies: reload at first, then
// give up and show a page of the shell's own.
TEST_F(PreparationTest, APageThatKeepsCrashingEndsOnThePageOfOursThatSaysSo) {
  build();
  ASSERT_TRUE(open(window_config("main")).has_value());
  const auto id = newest_webview_id();
  facility.load(id, facility::LoadEvent::Committed, "https://app.example/lists");
  // The first two terminations each cause a reload, which makes 2, and the third puts up the
  // alternate page instead.
  for (int i = 0; i < 3; ++i) facility.terminate_content_process(id);
  EXPECT_EQ(newest_webview().reloads, 2);
  ASSERT_EQ(newest_webview().alternate_pages.size(), 1u);
  const auto& page = newest_webview().alternate_pages[0];
  // The alternate page keeps the address of the last committed document, `/lists`, and not the
  // address the window was opened with. Its text names only the host.
  EXPECT_EQ(page.url, "https://app.example/lists");
  EXPECT_NE(page.html.find("The page from app.example keeps crashing."), std::string::npos);
  EXPECT_NE(page.html.find(">Reload</button>"), std::string::npos);
}

}  // namespace
}  // namespace veyra
