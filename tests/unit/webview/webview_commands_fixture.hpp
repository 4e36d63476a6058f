#pragma once
// The webview commands called as a page calls them, on the in-memory
// facility: three webview windows and a window whose web view carries a label
// of its own ("host" holds "panel", "dock" holds "tool"), so that reparenting
// has somewhere to go. A call runs through the command table on the test's
// (main) thread, as dispatch runs it on the loop; the test then turns the loop
// once, until it is idle, so that what the call queued is carried out too.

#include "../app/app_fixture.hpp"
#include "veyra/app/bridge/invoke.hpp"
#include "veyra/app/webview_builder.hpp"
#include "veyra/app/window_builder.hpp"
#include "veyra/runtime/main_thread_context.hpp"
#include "veyra/webview/webview_commands.hpp"

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace veyra::testing {

class WebviewCommandsTest : public AppTest {
 public:
  using AppTest::facility;
  using AppTest::manager;

  void SetUp() override {
    build();
    facility.loop().set_return_when_idle(true);
    open("main", "main");
    open("host", "panel");
    open("dock", "tool");
  }

  // Creates window `window_label` filled by web view `webview_label`.
  void open(std::string window_label, std::string webview_label) {
    config::WindowConfig config;
    config.label = window_label;
    auto window = WindowBuilder::from_config(handle(), config);
    ASSERT_TRUE(window.has_value());
    auto created = std::move(*window).with_webview(
        WebviewBuilder(webview_label, config::WebviewUrl::from_text("https://app.example/")));
    ASSERT_TRUE(created.has_value()) << created.error().text();
    natives[webview_label] = facility.webviews().back();
  }

  void turn() { app->run_return([](const AppHandle&, RunEvent&) {}); }

  // The answer of one call from the web view `caller`: the JSON text of the
  // value, or "error: " and the text the page receives.
  std::string call_with(std::string_view command, const boost::json::value& args, std::string_view caller = "panel") {
    struct Slot {
      std::mutex mutex;
      std::optional<std::string> answer;
    };
    auto slot = std::make_shared<Slot>();
    auto from = manager().get_webview(caller);
    if (!from) return "<no caller " + std::string(caller) + ">";
    Invoke invoke{InvokeMessage{*from, std::string(command), InvokeBody(args), {}},
                  InvokeResolver(std::string("plugin:webview|") + std::string(command),
                                 [slot](InvokeResponse response) {
                                   std::string text;
                                   if (response) {
                                     text = std::get<JsonText>(*response).str();
                                   } else {
                                     const auto* message = response.error().if_string();
                                     text = "error: " + (message != nullptr ? std::string(*message)
                                                                            : boost::json::serialize(response.error()));
                                   }
                                   std::lock_guard lock(slot->mutex);
                                   slot->answer = std::move(text);
                                 }),
                  std::nullopt};
    if (!webview::webview_commands().handle(invoke)) return "<not handled>";
    turn();  // what the call queued (and the body of a call that works on the pool) is carried out
    std::lock_guard lock(slot->mutex);
    return slot->answer.value_or("<no answer>");
  }
  std::string call(std::string_view command, std::string_view args, std::string_view caller = "panel") {
    return call_with(command, boost::json::parse(args), caller);
  }

  facility::memory::WebviewState& native(const std::string& webview_label) {
    return *facility.webview(natives.at(webview_label));
  }

  // The runtime's record of a web view: its follow-the-window ratios live there.
  const runtime::WebviewWrapper* wrapper(std::string_view webview_label) {
    auto webview = manager().get_webview(webview_label);
    if (!webview) return nullptr;
    auto& windows = handle().runtime().context().main_thread().windows();
    auto window = windows.find(webview->dispatcher().window_id());
    if (window == windows.end()) return nullptr;
    for (const auto& w : window->second.webviews) {
      if (w.id == webview->dispatcher().webview_id()) return &w;
    }
    return nullptr;
  }

  // The native side of window `label`: its toolkit handle and what it was made with.
  std::optional<std::pair<std::uintptr_t, const facility::memory::WindowState*>> native_window(std::string_view label) {
    auto window = manager().get_window(label);
    if (!window) return std::nullopt;
    auto& windows = handle().runtime().context().main_thread().windows();
    auto found = windows.find(window->dispatcher().id());
    if (found == windows.end()) return std::nullopt;
    const auto& inner = *found->second.inner;
    return std::pair{inner.native_handle(), facility.window(inner.id())};
  }

  std::map<std::string, facility::memory::NativeWebviewId> natives;
};

}  // namespace veyra::testing
