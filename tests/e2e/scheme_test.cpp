// A custom scheme answering a fetch from an https page (self-signed
// certificate; TLS errors are ignored in this test only). An application's
// own scheme: the bridge's and the asset scheme are for local pages only.

#include "page_server.hpp"
#include "shell_fixture.hpp"
#include "veyra/runtime/uri_scheme_responder.hpp"

#include <thread>

namespace veyra::e2e {
namespace {

namespace re = runtime::run_event;

constexpr const char* kPage = R"(<html><body><script>
fetch('app://localhost/plugin%3Aecho', {method: 'POST', body: new Uint8Array([0, 255, 7])})
  .then(r => r.arrayBuffer().then(b => {
    document.title = 'answer ' + r.status + ' ' + r.headers.get('Veyra-Response') + ' ' +
                     Array.from(new Uint8Array(b)).join(',');
  }))
  .catch(e => { document.title = 'failed ' + e; });
</script></body></html>)";

TEST_F(ShellTest, CustomSchemeAnswersAFetchPostFromAnHttpsPageFromAnotherThread) {
  PageServer server({{"/", {"text/html", kPage}}}, home);
  facility->ignore_tls_errors_for_tests();
  facility::HttpRequest seen;
  std::string answer;
  std::jthread worker;
  const int status = run([&](runtime::RunEvent& event) {
    if (!std::holds_alternative<re::Ready>(event)) return;
    runtime::PendingWebview p;
    p.label = "main";
    p.url = server.url("/");
    p.register_uri_scheme_protocol(
        "app", [&](std::string_view, facility::HttpRequest request, runtime::UriSchemeResponder responder) {
          seen = std::move(request);
          // Answered from a worker thread: the answer hops to the main thread.
          worker = std::jthread([r = std::move(responder)]() mutable {
            facility::HttpResponse response;
            response.status = 201;
            response.headers = {{"Content-Type", "application/octet-stream"},
                                {"Veyra-Response", "ok"},
                                {"Access-Control-Allow-Origin", "*"},
                                {"Access-Control-Expose-Headers", "Veyra-Response"}};
            response.body = {9, 0, 255};
            std::move(r).respond(std::move(response));
          });
        });
    p.document_title_changed_handler = [&](std::string_view title) {
      if (title.starts_with("answer") || title.starts_with("failed")) {
        answer = title;
        exit(0);
      }
    };
    config::WindowConfig config;
    config.label = "main";
    (void)create_window(config, std::move(p));
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(seen.method, "POST");
  EXPECT_EQ(seen.uri, "app://localhost/plugin%3Aecho");
  EXPECT_EQ(seen.body, (std::vector<std::uint8_t>{0, 255, 7}));
  EXPECT_EQ(answer, "answer 201 ok 9,0,255");
}

}  // namespace
}  // namespace veyra::e2e
