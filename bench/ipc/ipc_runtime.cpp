// Our side of the IPC latency benchmark: the native runtime on the GTK
// facility, with a web view built through the runtime, its message handler
// answered by script evaluation and an "echo" scheme that echoes each POST
// body. Only the runtime's public API is used. Usage: see latency_session.hpp.

#include "latency_session.hpp"

#include "veyra/facility/gtk/gtk_facility.hpp"
#include "veyra/runtime/native_runtime.hpp"
#include "veyra/runtime/uri_scheme_responder.hpp"
#include "veyra/runtime/pending_window.hpp"

#include <cstdio>
#include <optional>
#include <utility>

namespace {

using veyra::bench::HostStep;
using veyra::bench::LatencySession;
namespace runtime = veyra::runtime;
namespace facility = veyra::facility;

// Describes the web view with both handlers in place before its window exists. The handlers keep
// references to the session and the facility, so both have to outlive the web view.
runtime::PendingWebview benchmark_webview(const std::string& url, LatencySession& session,
                                          facility::gtk::GtkFacility& gtk) {
  runtime::PendingWebview p;
  p.label = "main";
  p.url = url;
  p.ipc_handler = [&session, &gtk](runtime::DetachedWebview webview, runtime::IpcRequest request) {
    HostStep step = session.on_message(request.body);
    // Finish and Fail both end the loop here; step.status, 0 or 1, tells them apart.
    if (step.kind != HostStep::Kind::Evaluate) {
      gtk.loop().exit(step.status);
      return;
    }
    // If the script cannot be sent, the page gets no answer and posts no further ping, so the run
    // ends at once with 1 instead of waiting for the watchdog.
    if (auto sent = webview.dispatcher.eval_script(std::move(step.script)); !sent) {
      std::fprintf(stderr, "ipc-latency: %s\n", sent.error().text().c_str());
      gtk.loop().exit(1);
    }
  };
  p.register_uri_scheme_protocol(
      "echo", [&session](std::string_view, facility::HttpRequest request, runtime::UriSchemeResponder responder) {
        facility::HttpResponse response;
        // The size is taken before the body is moved out below. A wrong size gives 400 with an
        // empty body.
        response.status = session.on_request(request.body.size()) ? 200 : 400;
        response.headers = {{"Content-Type", "application/octet-stream"}, {"Access-Control-Allow-Origin", "*"}};
        // The request body goes back as the answer, without a copy.
        if (response.status == 200) response.body = std::move(request.body);
        std::move(responder).respond(std::move(response));
      });
  return p;
}

}  // namespace

// Returns 2 when the options, the facility or the runtime fail before the loop starts; after that
// the status comes from the loop's exit call, which also gets 2 if the window cannot be made.
int main(int argc, char** argv) {
  auto options = veyra::bench::parse_latency_options(argc, argv);
  if (!options) return 2;
  veyra::bench::start_watchdog(options->timeout_seconds);
  auto gtk = facility::gtk::GtkFacility::create("dev.veyra.bench-ipc");
  if (!gtk) {
    std::fprintf(stderr, "ipc-latency: %s\n", gtk.error().c_str());
    return 2;
  }
  auto created = runtime::NativeRuntime::create(**gtk);
  if (!created) {
    std::fprintf(stderr, "ipc-latency: %s\n", created.error().text().c_str());
    return 2;
  }
  runtime::NativeRuntime rt = std::move(*created);
  LatencySession session(*options, "ours");
  // Declared outside the callback so that the window handle outlives the Ready event, and after
  // the session so that it is destroyed first.
  std::optional<runtime::DetachedWindow> window;
  const int status = rt.run_return([&](runtime::RunEvent event) {
    // The window is made on Ready; other events need nothing from this program.
    if (!std::holds_alternative<runtime::run_event::Ready>(event)) return;
    veyra::config::WindowConfig config;
    config.label = "main";
    auto pending = runtime::PendingWindow::create(runtime::WindowBuilderWrapper::from_config(config), "main");
    if (!pending) {
      std::fprintf(stderr, "ipc-latency: %s\n", pending.error().text().c_str());
      (*gtk)->loop().exit(2);
      return;
    }
    pending->webview = benchmark_webview(options->url, session, **gtk);
    auto made = rt.create_window(std::move(*pending));
    if (!made) {
      std::fprintf(stderr, "ipc-latency: %s\n", made.error().text().c_str());
      (*gtk)->loop().exit(2);
      return;
    }
    window = std::move(*made);
  });
  return status;
}
