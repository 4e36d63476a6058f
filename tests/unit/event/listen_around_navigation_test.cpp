// Page listens reaching the registry over both transports while the main
// frame moves to a new document, on the in-memory desktop: the engine's commit
// callback runs at once, its news to the application waits in the loop's
// queue, a scheme request is handled as it arrives and a posted message waits
// in the queue too.
#include "../app/app_fixture.hpp"
#include "veyra/runtime/main_thread_context.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <boost/json/object.hpp>
#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

#include <memory>
#include <string>
#include <vector>

namespace veyra {
namespace {

using ::testing::MatchesRegex;

constexpr std::string_view kCloseRequested = "veyra://close-requested";

class ListenAroundNavigationTest : public testing::AppTest {
 protected:
  void SetUp() override {
    config::WindowConfig main;
    main.label = "main";
    main.url = config::WebviewUrl::app("index.html");
    build(Builder("macos"), testing::test_context({main}));
    facility.loop().set_return_when_idle(true);
    run();
    ASSERT_EQ(facility.webviews().size(), 1u);
    page_id = facility.webviews().front();
    commit("veyra://localhost/");
    run();
  }

  void run() {
    app->run_return([](const AppHandle&, RunEvent&) {});
  }
  // The engine commits a new document in the main frame; the application
  // hears of it only when the loop runs.
  void commit(std::string_view url) { facility.load(page_id, facility::LoadEvent::Committed, url); }

  static std::string listen_args(std::uint32_t handler) {
    return boost::json::serialize(boost::json::object{
        {"event", kCloseRequested}, {"target", {{"kind", "Window"}, {"label", "main"}}}, {"handler", handler}});
  }

  // "listen" as the page's invoke script sends it over the "ipc" scheme.
  std::shared_ptr<facility::memory::SchemeExchange> listen_over_scheme(std::uint32_t handler) {
    facility::HttpRequest request;
    request.method = "POST";
    request.uri = "ipc://localhost/plugin%3Aevent%7Clisten";
    request.headers = {{"Content-Type", "application/json"},
                       {"Veyra-Callback", "11"},
                       {"Veyra-Error", "22"},
                       {"Veyra-Invoke-Key", manager().webview_manager.invoke_key},
                       {"Origin", "veyra://localhost"}};
    const auto body = listen_args(handler);
    request.body.assign(body.begin(), body.end());
    return facility.send_scheme_request(page_id, "ipc", std::move(request));
  }
  // "listen" as the page's message function posts it.
  void listen_over_message(std::uint32_t handler) {
    const auto args = boost::json::parse(listen_args(handler));
    facility.post_message(page_id, "veyra://localhost/",
                          boost::json::serialize(boost::json::object{
                              {"cmd", "plugin:event|listen"},
                              {"callback", 33},
                              {"error", 44},
                              {"payload", args},
                              {"__VEYRA_INVOKE_KEY__", manager().webview_manager.invoke_key}}));
  }
  // The answer a posted message got, as the callback script's argument.
  std::string message_answer() {
    const std::string head = "window.__VEYRA_INTERNALS__.runCallback(33, ";
    for (const auto& script : facility.webview(page_id)->evaluated) {
      if (script.starts_with(head)) return script.substr(head.size(), script.size() - head.size() - 1);
    }
    return "<none>";
  }
  static std::string scheme_answer(const facility::memory::SchemeExchange& exchange) {
    if (!exchange.response) return "<none>";
    return std::string(exchange.response->body.begin(), exchange.response->body.end());
  }

  // The ids of the page records that close-requested reaches in "main".
  std::vector<event::EventId> close_listeners() {
    const auto deliveries = manager().listeners.page_deliveries(kCloseRequested, nullptr);
    return deliveries.empty() ? std::vector<event::EventId>{} : deliveries.front().ids;
  }

  facility::NativeWindowId native_window() {
    for (auto& [id, wrapper] : handle().runtime().context().main_thread().windows()) {
      if (wrapper.label == "main" && wrapper.inner) return wrapper.inner->id();
    }
    ADD_FAILURE() << "no open window";
    return 0;
  }

  facility::memory::NativeWebviewId page_id = 0;
};

// The fault this guards against: "listen" took the document generation the
// registry had when the call arrived. A new page's listen over the scheme
// arrives before the queued news of the commit, so it was taken for the old
// page's and dropped by that news: the new page's close listener was lost.
TEST_F(ListenAroundNavigationTest, TheNewPagesListenIsKeptAndTheOldPagesLateListenIsNot) {
  auto first = listen_over_scheme(1);
  run();
  ASSERT_EQ(close_listeners().size(), 1u) << scheme_answer(*first);

  // The old page posts a listen; before the loop handles it, the main frame
  // commits a new page, and the new page listens over the scheme at once.
  listen_over_message(2);
  commit("veyra://localhost/next");
  auto fresh = listen_over_scheme(3);
  run();

  // The old page's answer goes with its document; the new page's listen is
  // answered with an id and is the only one recorded.
  EXPECT_EQ(message_answer(), "<none>");
  ASSERT_THAT(scheme_answer(*fresh), MatchesRegex("[0-9]+"));
  const auto fresh_id = static_cast<event::EventId>(std::stoul(scheme_answer(*fresh)));
  EXPECT_EQ(close_listeners(), std::vector<event::EventId>{fresh_id});
  EXPECT_EQ(manager().listeners.page_record_count(), 1u);

  // A close is held back by the new page.
  facility.press_close_button(native_window());
  run();
  EXPECT_TRUE(manager().get_window("main").has_value());

  // A page that does not listen replaces it: nothing holds the window now.
  commit("veyra://localhost/quiet");
  run();
  EXPECT_EQ(manager().listeners.page_record_count(), 0u);
  facility.press_close_button(native_window());
  run();
  EXPECT_FALSE(manager().get_window("main").has_value());
}

}  // namespace
}  // namespace veyra
