// A host emit to the "main" web view whose page holds N listeners for the
// event: the payload serialized once, one script for the web view whatever N.
// Evaluation on the in-memory web view only records the script.
#include "tovenmark/context.hpp"
#include "veyra/app/app_manager.hpp"
#include "veyra/app/event_bus.hpp"
#include "veyra/facility/memory/memory_facility.hpp"
#include "veyra/startup/builder.hpp"

#include <benchmark/benchmark.h>
#include <boost/json/parse.hpp>

#include <optional>

namespace {

using namespace veyra;

void BM_EmitToListeningPage(benchmark::State& state) {
  facility::memory::MemoryFacility facility;
  auto context = tovenmark::make_context(tovenmark::assets());
  config::WindowConfig main;
  main.label = "main";
  main.url = config::WebviewUrl::from_text("https://app.example/");
  context.config.app.windows = {main};
  auto built = Builder("macos").build(std::move(context), facility);
  if (!built) {
    state.SkipWithError(built.error().text().c_str());
    return;
  }
  std::optional<App> app(std::move(*built));
  facility.loop().set_return_when_idle(true);
  app->run_return([](const AppHandle&, RunEvent&) {});
  const auto page = facility.webviews().front();
  facility.load(page, facility::LoadEvent::Committed, "https://app.example/");
  app->run_return([](const AppHandle&, RunEvent&) {});

  auto webview = *app->manager().get_webview("main");
  for (std::int64_t i = 0; i < state.range(0); ++i) {
    (void)listen_js(webview, "tick", event::EventTarget::window("main"), static_cast<std::uint32_t>(i));
  }
  const auto payload = boost::json::parse(R"({"width":1280,"height":820,"note":"a small payload"})");
  const auto target = event::EventTarget::window("main");
  auto& evaluated = facility.webview(page)->evaluated;
  std::size_t sent = 0;
  for (auto _ : state) {
    auto done = emit_to(app->handle(), target, "tick", payload);
    benchmark::DoNotOptimize(done);
    if (++sent % 4096 == 0) evaluated.clear();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EmitToListeningPage)->Arg(1)->Arg(10)->Arg(100);

}  // namespace

BENCHMARK_MAIN();
