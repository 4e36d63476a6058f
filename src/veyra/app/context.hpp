#pragma once
// The compiled-in application context: everything the application knows when it
// starts. Built once per process on the context thread, then taken apart by the
// build step.

#include "veyra/app/image.hpp"
#include "veyra/config/config.hpp"
#include "veyra/config/package_info.hpp"
#include "veyra/ipc/runtime_authority.hpp"
#include "veyra/protocol/embedded_assets.hpp"

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace veyra {

struct Context {
  config::Config config;
  std::unique_ptr<EmbeddedAssets> assets;
  std::optional<Image> default_window_icon;
  std::optional<std::vector<std::uint8_t>> app_icon;
  config::PackageInfo package_info;
  config::PatternKind pattern;
  RuntimeAuthority runtime_authority;
  std::optional<std::vector<std::string>> plugin_global_api_scripts;
};

// The context construction routine: takes the embedded asset table, answers the
// finished context. Runs only on the context thread; a compiled-in value that
// does not parse makes it throw ContextPanic.
using ContextRoutine = Context (*)(std::unique_ptr<EmbeddedAssets> assets);

// Thrown by a context routine whose compiled-in values do not hold.
struct ContextPanic : std::runtime_error {
  using std::runtime_error::runtime_error;
};

}  // namespace veyra
