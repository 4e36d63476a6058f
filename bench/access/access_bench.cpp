// One access decision for the product's tables: classification of the
// origin plus the authority's lookup, as dispatch makes it for every call.

#include "tovenmark/access_tables.hpp"
#include "veyra/ipc/access/access_check.hpp"
#include "veyra/ipc/access/core_manifests.hpp"

#include <benchmark/benchmark.h>

namespace {

using namespace veyra;

// Built on the first call and shared by the decision and lookup benchmarks. Callers fetch it
// before their timed loop starts, so the cost of resolving the tables stays out of the figures.
const RuntimeAuthority& product_authority() {
  static const RuntimeAuthority authority(acl::core_manifests(), acl::to_resolved(tovenmark::access_tables()));
  return authority;
}

// The one label fills two arguments of check_access, so a call whose two labels differ is not
// measured here.
void decide(benchmark::State& state, std::string_view command, std::string_view window, std::string_view origin) {
  const RuntimeAuthority& authority = product_authority();
  for (auto _ : state) {
    // Classified again on each pass, because the origin's text is part of the input of every
    // decision. BM_ClassifyOnly and BM_LookupOnly time the two halves apart.
    const acl::Origin classified = acl::classify_origin(origin);
    const acl::AccessCheck check = acl::check_access(authority, command, window, window, classified);
    benchmark::DoNotOptimize(check.verdict);
  }
}

void BM_DecisionLocalAllowed(benchmark::State& state) {
  decide(state, "plugin:window|is_maximized", "main", "veyra://localhost");
}
// Differs from BM_DecisionLocalAllowed in the label alone, so a gap between the two comes from
// matching the label.
void BM_DecisionLocalOtherWindow(benchmark::State& state) {
  decide(state, "plugin:window|is_maximized", "main-2", "veyra://localhost");
}
void BM_DecisionRemoteRefused(benchmark::State& state) {
  decide(state, "plugin:window|is_maximized", "main", "https://dev.tovenmark.app");
}
void BM_DecisionUnknownCommand(benchmark::State& state) {
  decide(state, "plugin:window|start_dragging", "main", "veyra://localhost");
}

void BM_LookupOnly(benchmark::State& state) {
  const RuntimeAuthority& authority = product_authority();
  // Made once, outside the loop, so that no classification is counted in the lookup.
  const acl::Origin local = acl::Origin::local();
  for (auto _ : state) {
    benchmark::DoNotOptimize(authority.resolve_access("plugin:window|is_maximized", "main", "main", local));
  }
}

void BM_ClassifyOnly(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(acl::classify_origin("veyra://localhost").is_local());
}

BENCHMARK(BM_DecisionLocalAllowed);
BENCHMARK(BM_DecisionLocalOtherWindow);
BENCHMARK(BM_DecisionRemoteRefused);
BENCHMARK(BM_DecisionUnknownCommand);
BENCHMARK(BM_LookupOnly);
BENCHMARK(BM_ClassifyOnly);

}  // namespace

BENCHMARK_MAIN();
