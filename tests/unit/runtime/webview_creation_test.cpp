#include "runtime_fixture.hpp"

#include "veyra/runtime/create_webview.hpp"
#include "veyra/runtime/proxy_url.hpp"
#include "veyra/scripts/ipc_post_message.js.hpp"

#include <cstdlib>

namespace veyra::runtime {
namespace {

using testing::RuntimeTest;

TEST_F(RuntimeTest, OnlyExactlyAboutBlankStartsEmpty) {
  const std::pair<std::string, std::optional<std::string>> cases[] = {
      {"about:blank", std::nullopt},
      {"about:blank#x", "about:blank#x"},
      {"https://example.com/", "https://example.com/"},
  };
  int n = 0;
  for (const auto& [url, loaded] : cases) {
    auto window = create_window({.label = "w" + std::to_string(n++)}, url);
    EXPECT_EQ(webviews_of(window.id).at(0)->description.url, loaded) << url;
  }
}

TEST_F(RuntimeTest, TheIpcScriptIsInjectedFirstInTheMainFrameOnly) {
  auto pending = PendingWindow::create(WindowBuilderWrapper{}, "main").value();
  pending.webview = pending_webview("main", "https://example.com/");
  pending.webview->webview_attributes.initialization_scripts = {{"first();", false}, {"second();", true}};
  auto window = runtime.create_window(std::move(pending)).value();
  const auto& scripts = webviews_of(window.id).at(0)->description.scripts;
  ASSERT_EQ(scripts.size(), 3u);
  EXPECT_EQ(scripts[0], (facility::InitializationScript{std::string(scripts::kIpcPostMessageScript), true}));
  EXPECT_NE(scripts[0].script.find("Object.freeze"), std::string::npos);
  EXPECT_EQ(scripts[1], (facility::InitializationScript{"first();", false}));
  EXPECT_EQ(scripts[2], (facility::InitializationScript{"second();", true}));
  EXPECT_EQ(webviews_of(window.id).at(0)->description.message_channel, "ipc");
}

TEST_F(RuntimeTest, WebviewsWithOneDataDirectoryShareABrowsingContextUntilTheLastGoes) {
  auto make = [&](const std::string& label, std::optional<std::filesystem::path> dir) {
    auto pending = PendingWindow::create(WindowBuilderWrapper{}, label).value();
    pending.webview = pending_webview(label, "https://example.com/");
    pending.webview->webview_attributes.data_directory = std::move(dir);
    return runtime.create_window(std::move(pending)).value();
  };
  auto a = make("a", "/data/one");
  auto b = make("b", "/data/one");
  auto c = make("c", std::nullopt);
  auto& store = *runtime.context().web_contexts();
  EXPECT_EQ(store.size(), 2u);
  EXPECT_EQ(webviews_of(a.id)[0]->description.context, webviews_of(b.id)[0]->description.context);
  EXPECT_EQ(facility.live_browsing_contexts(), 2u);
  {
    std::lock_guard lock(store.mutex);
    EXPECT_EQ(store.contexts.at("/data/one").labels, (std::set<std::string>{"a", "b"}));
  }

  ASSERT_TRUE(a.webview->webview.dispatcher.close());
  EXPECT_TRUE(store.contains("/data/one"));
  ASSERT_TRUE(b.dispatcher.destroy());  // the record, and with it the web view, goes with the destroyed event
  on_event = [&](RunEvent& event) {
    auto* e = std::get_if<run_event::WindowEvent>(&event);
    if (e != nullptr && e->label == "b" && std::holds_alternative<window_event::Destroyed>(e->event)) {
      facility.loop().exit(0);
    }
  };
  ASSERT_EQ(run(), 0);
  EXPECT_FALSE(store.contains("/data/one"));
  EXPECT_TRUE(store.contains(std::nullopt));
  EXPECT_EQ(facility.live_browsing_contexts(), 1u);
  (void)c;
}

TEST_F(RuntimeTest, AutomationIsOnOnlyForExactlyTrue) {
  const std::pair<const char*, bool> cases[] = {{"true", true}, {"TRUE", false}, {"1", false}, {nullptr, false}};
  int n = 0;
  for (const auto& [value, on] : cases) {
    if (value != nullptr) {
      ::setenv(kAutomationVariable, value, 1);
    } else {
      ::unsetenv(kAutomationVariable);
    }
    auto pending = PendingWindow::create(WindowBuilderWrapper{}, "w" + std::to_string(n)).value();
    pending.webview = pending_webview("w" + std::to_string(n++), "https://example.com/");
    pending.webview->webview_attributes.data_directory = "/data/auto";
    auto window = runtime.create_window(std::move(pending)).value();
    EXPECT_EQ(webviews_of(window.id)[0]->description.automation, on) << (value ? value : "unset");
    const auto& wrapper = runtime.context().main_thread().windows().at(window.id).webviews.at(0);
    EXPECT_EQ(wrapper.context_key, on ? WebContextKey() : WebContextKey("/data/auto"));
  }
  ::unsetenv(kAutomationVariable);
}

TEST(ProxyUrl, HttpAndSocks5EndpointsWithTheirHostsAndPorts) {
  using Kind = facility::ProxyEndpoint::Kind;
  struct Case {
    const char* url;
    Kind kind;
    const char* host;
    const char* port;
  };
  const Case cases[] = {
      {"http://proxy.example:8080", Kind::Http, "proxy.example", "8080"},
      {"socks5://127.0.0.1:1080", Kind::Socks5, "127.0.0.1", "1080"},
      {"socks5://[::1]:1080", Kind::Socks5, "[::1]", "1080"},
      {"http://[2001:db8::1]:3128/", Kind::Http, "[2001:db8::1]", "3128"},
      {"http://proxy.example", Kind::Http, "proxy.example", ""},
      {"socks5://10.0.0.2", Kind::Socks5, "10.0.0.2", ""},
  };
  for (const auto& c : cases) {
    auto endpoint = parse_proxy_url(c.url);
    ASSERT_TRUE(endpoint.has_value()) << c.url;
    EXPECT_EQ(*endpoint, (facility::ProxyEndpoint{c.kind, c.host, c.port})) << c.url;
  }
  for (const char* refused : {"https://proxy.example:443", "ftp://proxy.example", "not a url", "socks4://h:1",
                              // parts the engine would drop without a word
                              "http://user:secret@proxy.example:8080", "http://user@proxy.example",
                              "socks5://:secret@10.0.0.2:1080", "http://proxy.example:8080/path",
                              "socks5://10.0.0.2:1080/x", "http://proxy.example/?q=1", "http://proxy.example/#f"}) {
    auto endpoint = parse_proxy_url(refused);
    ASSERT_FALSE(endpoint.has_value()) << refused;
    EXPECT_EQ(endpoint.error().text(), "Invalid proxy url");
  }
}

TEST_F(RuntimeTest, AnInvalidProxyUrlFailsCreationAndNoWindowRemains) {
  auto pending = PendingWindow::create(WindowBuilderWrapper{}, "main").value();
  pending.webview = pending_webview("main", "https://example.com/");
  pending.webview->webview_attributes.proxy_url = "https://proxy.example:443";
  auto created = runtime.create_window(std::move(pending));
  ASSERT_FALSE(created.has_value());
  EXPECT_EQ(created.error().text(), "Invalid proxy url");
  EXPECT_TRUE(runtime.context().main_thread().windows().empty());
  EXPECT_TRUE(facility.webviews().empty());
}

TEST_F(RuntimeTest, WebviewsOnOneStoreMustShareItsProxyBecauseTheEngineAppliesItToTheWholeStore) {
  auto make = [&](const std::string& label, std::optional<std::filesystem::path> dir, std::optional<std::string> proxy,
                  bool incognito = false) {
    auto pending = PendingWindow::create(WindowBuilderWrapper{}, label).value();
    pending.webview = pending_webview(label, "https://example.com/");
    pending.webview->webview_attributes.data_directory = std::move(dir);
    pending.webview->webview_attributes.proxy_url = std::move(proxy);
    pending.webview->webview_attributes.incognito = incognito;
    return runtime.create_window(std::move(pending));
  };
  const std::string refused = "failed to create webview: another web view on the same data store uses a different proxy";
  ASSERT_TRUE(make("a", "/data/one", "http://proxy-a.example:8080").has_value());
  auto other_proxy = make("b", "/data/one", "http://proxy-b.example:8080");
  ASSERT_FALSE(other_proxy.has_value());
  EXPECT_EQ(other_proxy.error().text(), refused);
  // No proxy is a different proxy too: the view would silently use the first one's.
  auto no_proxy = make("c", "/data/one", std::nullopt);
  ASSERT_FALSE(no_proxy.has_value());
  EXPECT_EQ(no_proxy.error().text(), refused);
  EXPECT_TRUE(make("d", "/data/one", "http://proxy-a.example:8080").has_value());
  EXPECT_TRUE(make("e", "/data/two", "http://proxy-b.example:8080").has_value());
  EXPECT_TRUE(make("f", "/data/one", "socks5://10.0.0.2:1080", true).has_value());  // a private store of its own
  EXPECT_EQ(facility.webviews().size(), 4u);
  // The refused views hold nothing: a store used by no view is let go.
  auto& store = *runtime.context().web_contexts();
  {
    std::lock_guard lock(store.mutex);
    EXPECT_EQ(store.contexts.at("/data/one").labels, (std::set<std::string>{"a", "d", "f"}));
  }
  EXPECT_FALSE(make("g", "/data/three", "http://user:secret@proxy.example:8080").has_value());
  EXPECT_FALSE(store.contains("/data/three"));
}

TEST_F(RuntimeTest, AnEngineFailureIsTheCreateWebviewError) {
  facility.fail_next_webview("no GPU process");
  auto pending = PendingWindow::create(WindowBuilderWrapper{}, "main").value();
  pending.webview = pending_webview("main", "https://example.com/");
  auto created = runtime.create_window(std::move(pending));
  ASSERT_FALSE(created.has_value());
  EXPECT_EQ(created.error().text(), "failed to create webview: no GPU process");

  facility.fail_next_window("no display");
  auto window = runtime.create_window(PendingWindow::create(WindowBuilderWrapper{}, "x").value());
  ASSERT_FALSE(window.has_value());
  EXPECT_EQ(window.error().text(), "failed to create window");
}

TEST_F(RuntimeTest, AChildWebviewFollowsItsWindowsSizeByItsRatios) {
  auto window = create_window({.label = "main", .width = 800, .height = 600});
  PendingWebview child = pending_webview("child", "https://example.com/");
  child.webview_attributes.bounds = Rect{LogicalPosition<double>{200, 150}, LogicalSize<double>{400, 300}};
  child.webview_attributes.auto_resize = true;
  auto detached = runtime.handle().create_webview(window.id, std::move(child)).value();
  EXPECT_EQ(detached.dispatcher.size().value(), (PhysicalSize<std::uint32_t>{800, 600}));
  EXPECT_EQ(detached.dispatcher.position().value(), (PhysicalPosition<std::int32_t>{400, 300}));
  EXPECT_TRUE(runtime.context().main_thread().windows().at(window.id).has_children);

  const auto native = native_window(window.id);
  ASSERT_TRUE(runtime.context().post(message::Task{[&] {
    facility.resize(native, {1000, 500});
    exit_after_queued_work();
  }}));
  ASSERT_EQ(run(), 0);
  const auto* state = webviews_of(window.id).at(0);
  EXPECT_EQ(state->description.placement, facility::WebviewPlacement::Child);
  EXPECT_EQ(state->bounds, (facility::LogicalRect{{250, 125}, {500, 250}}));
}

TEST_F(RuntimeTest, InnerSizeIsTheFirstWebviewsSizeUnlessTheWindowHasChildren) {
  auto window = create_window({.label = "main", .width = 800, .height = 600}, "https://example.com/");
  auto* content = webviews_of(window.id).at(0);
  content->bounds.size = {790, 590};  // the engine placed its view a little inside
  EXPECT_EQ(window.dispatcher.inner_size().value(), (PhysicalSize<std::uint32_t>{1580, 1180}));
  PendingWebview child = pending_webview("child", "https://example.com/");
  child.webview_attributes.bounds = Rect{LogicalPosition<double>{0, 0}, LogicalSize<double>{10, 10}};
  ASSERT_TRUE(runtime.handle().create_webview(window.id, std::move(child)));
  EXPECT_EQ(window.dispatcher.inner_size().value(), (PhysicalSize<std::uint32_t>{1600, 1200}));
}

TEST_F(RuntimeTest, AReparentedWebviewIsAddressedInItsNewWindow) {
  auto from = create_window({.label = "from"}, "https://example.com/");
  auto to = create_window({.label = "to"});
  auto webview = from.webview->webview.dispatcher;
  auto clone = webview;
  ASSERT_TRUE(webview.reparent(to.id));
  EXPECT_EQ(clone.window_id(), to.id);
  auto& windows = runtime.context().main_thread().windows();
  EXPECT_TRUE(windows.at(from.id).webviews.empty());
  ASSERT_EQ(windows.at(to.id).webviews.size(), 1u);
  auto* state = webviews_of(to.id).at(0);
  EXPECT_EQ(state->window, native_window(to.id));
  ASSERT_TRUE(clone.set_zoom(1.5));
  EXPECT_EQ(state->zoom, 1.5);
}

}  // namespace
}  // namespace veyra::runtime
