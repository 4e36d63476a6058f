// Posted messages carry the frame that posted them: a page with a same-origin
// and a cross-origin iframe, each posting on the "ipc" channel.

#include "page_server.hpp"
#include "shell_fixture.hpp"
#include "veyra/scripts/ipc_post_message.js.hpp"

#include <algorithm>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace veyra::e2e {
namespace {

namespace re = runtime::run_event;

// Posts through the channel as WebKit pages know it.
constexpr const char* kPost = "const post = (m) => window.webkit.messageHandlers.ipc.postMessage(m);";

std::string html(std::string body) { return "<!doctype html><html><body>" + std::move(body) + "</body></html>"; }

// What the host saw: body, frame URL, main frame.
using Seen = std::tuple<std::string, std::string, bool>;

// The main page: posts through both forms, tries to replace `window.ipc` and
// `window.webkit`, posts values that are not strings, and once both frames
// have loaded keeps the same-origin frame's postMessage, navigates that frame
// to the other origin and calls the kept function from there. "done" last.
std::string main_page(const std::string& other_origin_frame, const std::string& other_origin_next) {
  return html(std::string("<script>") + kPost + R"(
post('main:handlers');
window.ipc.postMessage('main:ipc');
post({not: 'a string'});
post(42);
post();
window.ipc = 1;
window.webkit = 2;
try { delete window.ipc; } catch (e) {}
try { Object.defineProperty(window, 'ipc', {value: 3}); } catch (e) {}
try { window.webkit.messageHandlers.ipc.postMessage = () => {}; } catch (e) {}
window.ipc.postMessage('main:ipc still ' + typeof window.ipc.postMessage);
let waiting = 2;
function loaded() {
  if (--waiting) return;
  const same = document.getElementById('same');
  const kept = same.contentWindow.webkit.messageHandlers.ipc.postMessage;
  same.onload = () => { kept('stale'); post('done'); };
  same.src = ')" + other_origin_next + R"(';
}
</script>
<iframe id='same' src='/same' onload='loaded()'></iframe>
<iframe src=')" + other_origin_frame + R"(' onload='loaded()'></iframe>)");
}

std::string frame_page(const std::string& name) {
  return html(std::string("<script>") + kPost + "post('" + name + ": ipc is ' + typeof window.ipc);</script>");
}

TEST_F(ShellTest, EachPostCarriesTheUrlAndMainFrameFlagOfTheFrameThatPostedIt) {
  PageServer other({{"/cross", {"text/html", frame_page("cross")}}, {"/next", {"text/html", frame_page("next")}}});
  // The main page names the other server, so it is added once both ports are known.
  PageServer main_server({{"/", {"text/html", main_page(other.url("/cross"), other.url("/next"))}},
                          {"/same", {"text/html", frame_page("same")}}});
  std::vector<Seen> seen;
  std::unique_ptr<facility::Window> window;
  std::unique_ptr<facility::Webview> webview;
  const int status = run([&](runtime::RunEvent& event) {
    if (!std::holds_alternative<re::Ready>(event)) return;
    facility::WindowAttributes attributes;
    attributes.inner_size = LogicalSize<double>{800, 600};
    auto created = facility->create_window(attributes);
    ASSERT_TRUE(created.has_value()) << created.error();
    window = std::move(*created);
    facility::WebviewDescription d;
    d.context = facility->create_browsing_context({});
    d.url = main_server.url("/");
    d.scripts.push_back(facility::InitializationScript{std::string(scripts::kIpcPostMessageScript), true});
    d.callbacks.script_message = [&](facility::ScriptMessage message) {
      ASSERT_TRUE(message.body.has_value());
      const bool done = message.body->view() == "done";
      seen.emplace_back(std::string(message.body->view()), std::move(message.frame_url), message.main_frame);
      if (done) exit(0);
    };
    auto built = facility->create_webview(*window, std::move(d));
    ASSERT_TRUE(built.has_value()) << built.error();
    webview = std::move(*built);
  });
  EXPECT_EQ(status, 0);
  std::ranges::sort(seen);
  const std::string main_url = main_server.url("/");
  const std::vector<Seen> expected = {
      {"cross: ipc is undefined", other.url("/cross"), false},
      {"done", main_url, true},
      {"main:handlers", main_url, true},
      {"main:ipc", main_url, true},
      {"main:ipc still function", main_url, true},
      {"next: ipc is undefined", other.url("/next"), false},
      {"same: ipc is undefined", main_server.url("/same"), false},
  };
  // Nothing else: no value that was not a string, and no post through a
  // function kept from the frame's previous document.
  EXPECT_EQ(seen, expected);
  webview.reset();
  window.reset();
}

TEST_F(ShellTest, TheRuntimeIpcHandlerGetsTheSubFrameUrlNotThePages) {
  PageServer other({{"/cross", {"text/html", frame_page("cross")}}});
  PageServer server({{"/", {"text/html", html(std::string("<script>") + kPost + R"(
window.ipc.postMessage('main');
</script><iframe src=')" + other.url("/cross") + R"(' onload='post("done")'></iframe>)")}}});
  std::vector<std::pair<std::string, std::string>> requests;  // body, uri
  run([&](runtime::RunEvent& event) {
    if (!std::holds_alternative<re::Ready>(event)) return;
    runtime::PendingWebview p;
    p.label = "main";
    p.url = server.url("/");
    p.ipc_handler = [&](runtime::DetachedWebview, runtime::IpcRequest request) {
      const bool done = request.body.view() == "done";
      requests.emplace_back(std::string(request.body.view()), std::move(request.uri));
      if (done) exit(0);
    };
    config::WindowConfig config;
    config.label = "main";
    create_window(config, std::move(p));
  });
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"main", server.url("/")}, {"cross: ipc is undefined", other.url("/cross")}, {"done", server.url("/")}};
  EXPECT_EQ(requests, expected);
}

}  // namespace
}  // namespace veyra::e2e
