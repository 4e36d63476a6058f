// Starts the application through the product's run path with a context routine
// chosen by the first argument, so tests can watch how start-up fails:
//   panic                a compiled-in value does not parse
//   bad-plugin-settings  the configuration gives a plugin settings it cannot read

#include "tovenmark/context.hpp"
#include "veyra/facility/memory/memory_facility.hpp"
#include "veyra/startup/builder.hpp"
#include "veyra/startup/run.hpp"

#include <cstring>

namespace {

veyra::Context panicking(std::unique_ptr<veyra::EmbeddedAssets>) { throw veyra::ContextPanic("bad version"); }

veyra::Context bad_plugin_settings(std::unique_ptr<veyra::EmbeddedAssets> assets) {
  auto context = tovenmark::make_context(std::move(assets));
  context.config.plugins.emplace("probe", boost::json::object{{"root", "/"}});
  return context;
}

}  // namespace

int main(int argc, char** argv) {
  static veyra::facility::memory::MemoryFacility facility;
  if (argc > 1 && std::strcmp(argv[1], "panic") == 0) {
    veyra::run(tovenmark::assets(), panicking, facility);
  }
  // A plugin with a set-up hook reads its settings, and refuses these.
  veyra::Builder builder(facility.os_name());
  builder.plugin(veyra::PluginBuilder("probe")
                     .setup([](const veyra::AppHandle&, const veyra::PluginApi&) -> std::expected<void, veyra::Error> {
                       return {};
                     })
                     .build());
  veyra::run_with(std::move(builder), tovenmark::assets(), bad_plugin_settings, facility);
}
