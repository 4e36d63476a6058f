// A product-like window whose web app cannot be reached: the offline page in
// place of the failed address (its origin kept, no page load reported, no
// history entry), and its Retry button loading the web app once it is up.

#include "page_server.hpp"
#include "shell_fixture.hpp"
#include "veyra/facility/gtk/gtk_webview.hpp"
#include "veyra/protocol/offline_page_html.hpp"

#include <optional>
#include <string>
#include <vector>

namespace veyra::e2e {
namespace {

namespace re = runtime::run_event;

WebKitWebView* webkit_view(runtime::NativeRuntime& runtime, runtime::WindowId id) {
  auto& wrapper = runtime.context().main_thread().windows().at(id);
  return dynamic_cast<facility::gtk::GtkNativeWebview&>(wrapper.webviews.at(0).inner->view()).view();
}

constexpr const char* kReadOfflinePage =
    "[document.querySelector('h1').textContent, document.getElementById('what').textContent, location.href,"
    " self.origin, history.length, typeof document.getElementById('retry').click].join('|')";

constexpr const char* kClickRetryOnceLoaded = R"(
const click = () => setTimeout(() => document.getElementById('retry').click(), 50);
if (document.readyState === 'complete') click(); else addEventListener('load', click);
0)";

TEST_F(ShellTest, AnUnreachableWebAppShowsTheOfflinePageAndRetryLoadsItOnceTheServerIsUp) {
  // A port that was free a moment ago and has nothing listening now.
  std::uint16_t port = 0;
  {
    PageServer probe({});
    port = probe.port();
  }
  const std::string app_url = "http://127.0.0.1:" + std::to_string(port) + "/";
  std::optional<PageServer> server;
  std::optional<runtime::DetachedWindow> main;
  std::vector<std::string> loads;
  std::string offline;
  std::string app;

  const int status = run([&](runtime::RunEvent& event) {
    if (!std::holds_alternative<re::Ready>(event)) return;
    runtime::PendingWebview p;
    p.label = "main";
    p.url = app_url;
    p.offline_page = offline_page_renderer("Tovenmark Dev");
    p.on_page_load_handler = [&](const url::Url& url, runtime::PageLoadEvent e) {
      loads.push_back(std::string(e == runtime::PageLoadEvent::Started ? "started " : "finished ") +
                      std::string(url.href()));
      if (e != runtime::PageLoadEvent::Finished || !server) return;
      ask_page(webkit_view(*runtime, main->id), "document.title + '|' + document.body.textContent",
               [&](std::string text) {
                 app = std::move(text);
                 exit(0);
               });
    };
    p.document_title_changed_handler = [&](std::string_view title) {
      if (title != "Tovenmark Dev" || server) return;
      auto* view = webkit_view(*runtime, main->id);
      ask_page(view, kReadOfflinePage, [&, view](std::string text) {
        offline = std::move(text);
        server.emplace(std::map<std::string, Page>{{"/", Page{"text/html", "<title>Web app</title><p>lists</p>"}}},
                       std::filesystem::path{}, port);
        // The user's click, once the page of ours has loaded.
        ask_page(view, kClickRetryOnceLoaded, [](std::string) {});
      });
    };
    config::WindowConfig config;
    config.label = "main";
    main = create_window(config, std::move(p));
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(offline, "Tovenmark Dev|The server 127.0.0.1 is not answering. It may be down for a moment.|" + app_url +
                         "|http://127.0.0.1:" + std::to_string(port) + "|1|function");
  EXPECT_EQ(app, "Web app|lists");
  // The offline page's own load is no page load of the application's.
  EXPECT_EQ(loads, (std::vector<std::string>{"started " + app_url, "finished " + app_url}));
  ASSERT_TRUE(server);
  EXPECT_EQ(server->requested(), (std::vector<std::string>{"/"}));
}

}  // namespace
}  // namespace veyra::e2e
