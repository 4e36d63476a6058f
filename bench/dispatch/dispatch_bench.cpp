// One small call through each transport: the page's request in, parsed,
// classified, checked, routed to a command table and answered, the answer's
// bytes (or script) out, all on the in-memory facility's main thread; and a
// window getter's round trip through the async pool and back to the loop.

#include "tovenmark/context.hpp"
#include "veyra/app/app_manager.hpp"
#include "veyra/app/bridge/command_table.hpp"
#include "veyra/app/bridge/ipc_handlers.hpp"
#include "veyra/facility/memory/memory_facility.hpp"
#include "veyra/runtime/main_thread_context.hpp"
#include "veyra/runtime/pending_window.hpp"
#include "veyra/startup/builder.hpp"

#include <benchmark/benchmark.h>
#include <boost/json/serialize.hpp>

#include <optional>

namespace veyra {
namespace {

struct EchoArgs {
  boost::json::value value;
};
constexpr std::array kEchoArgs{config::argument<&EchoArgs::value>("value")};

const CommandTable& bench_commands() {
  static const CommandTable table{
      command<kEchoArgs>("echo", [](Invoke&, EchoArgs args) -> CommandResult { return std::move(args.value); })};
  return table;
}

struct Bench {
  facility::memory::MemoryFacility facility;
  std::optional<App> app;
  facility::memory::NativeWebviewId native = 0;

  Bench() {
    auto context = tovenmark::make_context(tovenmark::assets());
    context.config.app.windows.clear();
    acl::ResolvedTables tables;
    for (const char* command : {"plugin:bench|echo", "plugin:window|inner_size"}) {
      tables.allowed[command].push_back(acl::ResolvedCommand{acl::ExecutionContext::local(), {"main"}, {}, {}});
    }
    context.runtime_authority = RuntimeAuthority({}, std::move(tables));
    Builder builder("macos");
    builder.plugin(PluginBuilder("bench").invoke_handler(bench_commands().handler()).build());
    app.emplace(std::move(builder).build(std::move(context), facility).value());
    const AppHandle& handle = app->handle();

    config::WindowConfig config;
    auto pending = runtime::PendingWindow::create(runtime::WindowBuilderWrapper::from_config(config), "main").value();
    runtime::PendingWebview webview;
    webview.label = "main";
    webview.url = "veyra://localhost/";
    webview.ipc_handler = ipc_message_handler(handle);
    webview.register_uri_scheme_protocol("ipc", ipc_scheme_handler(handle));
    pending.webview = std::move(webview);
    auto created = handle.runtime().create_window(std::move(pending)).value();
    app->manager().webviews().insert("main", Webview(handle, "main", Window(handle, "main", created.dispatcher),
                                                              created.webview->webview.dispatcher));
    native = facility.window(handle.runtime().context().main_thread().windows().at(created.id).inner->id())->webviews.at(0);
    facility.load(native, facility::LoadEvent::Committed, "veyra://localhost/");
    facility.loop().set_return_when_idle(true);
  }
};

void BM_SchemeSmallCall(benchmark::State& state) {
  Bench bench;
  facility::HttpRequest request;
  request.method = "POST";
  request.uri = "ipc://localhost/plugin%3Abench%7Cecho";
  request.headers = {{"Accept", "*/*"},
                     {"Content-Type", "application/json"},
                     {"Origin", "veyra://localhost"},
                     {"Veyra-Callback", "3735928559"},
                     {"Veyra-Error", "4027432941"},
                     {"Veyra-Invoke-Key", bench.app->manager().webview_manager.invoke_key}};
  const std::string body = R"({"value":{"id":42,"name":"a small call"}})";
  request.body.assign(body.begin(), body.end());
  for (auto _ : state) {
    auto exchange = bench.facility.send_scheme_request(bench.native, "ipc", request);
    if (!exchange->response || exchange->response->status != 200) state.SkipWithError("no answer");
    benchmark::DoNotOptimize(exchange);
  }
}
BENCHMARK(BM_SchemeSmallCall);

void BM_MessageSmallCall(benchmark::State& state) {
  Bench bench;
  auto& evaluated = bench.facility.webview(bench.native)->evaluated;
  const std::string text = R"({"cmd":"plugin:bench|echo","callback":3735928559,"error":4027432941,)"
                           R"("payload":{"value":{"id":42,"name":"a small call"}},"__VEYRA_INVOKE_KEY__":")" +
                           bench.app->manager().webview_manager.invoke_key + "\"}";
  for (auto _ : state) {
    bench.facility.post_message(bench.native, "veyra://localhost/", text);
    bench.app->run_return([](const AppHandle&, RunEvent&) {});  // the post reaches the handler from the loop
    if (evaluated.empty()) state.SkipWithError("no answer");
    evaluated.clear();
  }
}
BENCHMARK(BM_MessageSmallCall);

// A window getter over the scheme: the body runs on the async pool, asks the
// loop for the window's inner size and waits; the loop is turned until the
// answer is out. Process CPU includes the main thread's turning of an empty
// queue while the worker runs, so it is an upper bound of the host's work.
void BM_SchemeInnerSize(benchmark::State& state) {
  Bench bench;
  facility::HttpRequest request;
  request.method = "POST";
  request.uri = "ipc://localhost/plugin%3Awindow%7Cinner_size";
  request.headers = {{"Accept", "*/*"},
                     {"Content-Type", "application/json"},
                     {"Origin", "veyra://localhost"},
                     {"Veyra-Callback", "3735928559"},
                     {"Veyra-Error", "4027432941"},
                     {"Veyra-Invoke-Key", bench.app->manager().webview_manager.invoke_key}};
  const std::string body = "{}";
  request.body.assign(body.begin(), body.end());
  for (auto _ : state) {
    auto exchange = bench.facility.send_scheme_request(bench.native, "ipc", request);
    while (!exchange->response && !exchange->failed) bench.app->run_return([](const AppHandle&, RunEvent&) {});
    if (!exchange->response || exchange->response->status != 200) state.SkipWithError("no answer");
    benchmark::DoNotOptimize(exchange);
  }
}
BENCHMARK(BM_SchemeInnerSize)->MeasureProcessCPUTime()->UseRealTime();

}  // namespace
}  // namespace veyra

BENCHMARK_MAIN();
