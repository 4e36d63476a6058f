#pragma once
// An application built through the real builder on the in-memory facility,
// with a test plugin ("test") that the test authority allows to local pages
// in windows labelled "main", and web views whose scheme "ipc" and message
// channel are the bridge's two transports. Tests act as the page: they send
// scheme requests and post messages, and read back the answers and the
// evaluated scripts.

#include "tovenmark/context.hpp"
#include "veyra/app/app_manager.hpp"
#include "veyra/app/bridge/ipc_handlers.hpp"
#include "veyra/facility/memory/memory_facility.hpp"
#include "veyra/runtime/main_thread_context.hpp"
#include "veyra/runtime/pending_window.hpp"
#include "veyra/startup/builder.hpp"

#include <gtest/gtest.h>

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace veyra::testing {

// The test plugin's commands (test_plugin.cpp).
std::unique_ptr<Plugin> test_plugin();
// Answers nothing to the calls of "hold" and drops their resolvers.
void release_held_resolvers();
inline const std::vector<std::string> kTestCommands = {
    "echo", "bytes", "big", "fail", "later", "silent", "stream", "args", "throws", "planned", "unknown", "", "hold",
    "unnamed", "unnamed_optional", "kept"};

// Allows every test command, and "plugin:nowhere|x", to local pages in windows "main".
inline RuntimeAuthority test_authority() {
  acl::ResolvedTables tables;
  auto allow = [&](std::string command) {
    tables.allowed[std::move(command)].push_back(acl::ResolvedCommand{acl::ExecutionContext::local(), {"main"}, {}, {}});
  };
  for (const auto& name : kTestCommands) allow("plugin:test|" + name);
  allow("plugin:nowhere|x");
  allow("plugin:test");
  return RuntimeAuthority({}, std::move(tables));
}

class BridgeTest : public ::testing::Test {
 protected:
  facility::memory::MemoryFacility facility;
  std::optional<App> app;

  struct Page {
    facility::memory::NativeWebviewId native = 0;
    std::string label;
  };

  void SetUp() override {
    auto context = tovenmark::make_context(tovenmark::assets());
    context.config.app.windows.clear();
    context.runtime_authority = test_authority();
    Builder builder("macos");
    builder.plugin(test_plugin());
    auto built = std::move(builder).build(std::move(context), facility);
    ASSERT_TRUE(built.has_value()) << built.error().text();
    app.emplace(std::move(*built));
  }

  const AppHandle& handle() const { return app->handle(); }
  AppManager& manager() const { return app->manager(); }
  const std::string& key() const { return manager().webview_manager.invoke_key; }

  // A window and its web view, prepared with the bridge's transports and
  // committed to `url` so that evaluated scripts run at once.
  Page open(const std::string& window_label, const std::string& url = "veyra://localhost/") {
    config::WindowConfig config;
    config.label = window_label;
    auto pending = runtime::PendingWindow::create(runtime::WindowBuilderWrapper::from_config(config), window_label);
    EXPECT_TRUE(pending.has_value());
    runtime::PendingWebview webview;
    webview.label = window_label;
    webview.url = url;
    webview.ipc_handler = ipc_message_handler(handle());
    webview.register_uri_scheme_protocol("ipc", ipc_scheme_handler(handle()));
    pending->webview = std::move(webview);
    auto created = handle().runtime().create_window(std::move(*pending));
    EXPECT_TRUE(created.has_value());
    auto dispatcher = created->webview->webview.dispatcher;
    manager().webviews().insert(window_label,
                                Webview(handle(), window_label, Window(handle(), window_label, created->dispatcher), dispatcher));
    const auto native_window =
        handle().runtime().context().main_thread().windows().at(created->id).inner->id();
    Page page{facility.window(native_window)->webviews.at(0), window_label};
    facility.load(page.native, facility::LoadEvent::Committed, url);
    return page;
  }

  facility::memory::WebviewState& view(const Page& page) { return *facility.webview(page.native); }

  // Runs the loop until the queue it has now is done (answers from the loop land there).
  void drain() {
    facility.loop().set_return_when_idle(true);
    app->run_return([](const AppHandle&, RunEvent&) {});
  }

  // A scheme POST as the page's invoke script sends it.
  static facility::HttpRequest post(std::string_view command, std::string body = "{}", std::string key = {},
                                    std::string origin = "veyra://localhost",
                                    std::string content_type = "application/json") {
    facility::HttpRequest request;
    request.method = "POST";
    request.uri = "ipc://localhost/" + encode(command);
    request.headers = {{"Content-Type", std::move(content_type)},
                       {"Veyra-Callback", "11"},
                       {"Veyra-Error", "22"},
                       {"Veyra-Invoke-Key", std::move(key)},
                       {"Origin", std::move(origin)}};
    request.body.assign(body.begin(), body.end());
    return request;
  }
  facility::HttpRequest post_keyed(std::string_view command, std::string body = "{}",
                                   std::string origin = "veyra://localhost") const {
    return post(command, std::move(body), key(), std::move(origin));
  }

  std::shared_ptr<facility::memory::SchemeExchange> send(const Page& page, facility::HttpRequest request) {
    return facility.send_scheme_request(page.native, "ipc", std::move(request));
  }

  // A posted message as the page's message function writes it.
  std::string message(std::string_view command, const boost::json::value& payload,
                      std::optional<std::string> key_override = std::nullopt,
                      const boost::json::object& headers = {}) const {
    boost::json::object m{{"cmd", command},
                          {"callback", 11},
                          {"error", 22},
                          {"payload", payload},
                          {"__VEYRA_INVOKE_KEY__", key_override ? *key_override : key()}};
    if (!headers.empty()) m["options"] = boost::json::object{{"headers", headers}};
    return boost::json::serialize(m);
  }
  void post_message(const Page& page, std::string text, std::string frame_url = "veyra://localhost/") {
    facility.post_message(page.native, frame_url, std::move(text));
  }

  static std::string encode(std::string_view command) {
    std::string out;
    for (char c : command) {
      if (c == ':') {
        out += "%3A";
      } else if (c == '|') {
        out += "%7C";
      } else {
        out += c;
      }
    }
    return out;
  }

  static std::string body_text(const facility::HttpResponse& response) {
    return std::string(response.body.begin(), response.body.end());
  }
  static std::string header(const facility::HttpResponse& response, std::string_view name) {
    for (const auto& [k, v] : response.headers) {
      if (k == name) return v;
    }
    return "<absent>";
  }
};

}  // namespace veyra::testing
