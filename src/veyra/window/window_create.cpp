// "create": a window, without a web view, from a configuration a page sends.
#include "veyra/app/window_builder.hpp"
#include "veyra/config/window_config_json.hpp"
#include "veyra/runtime/page_geometry.hpp"
#include "veyra/window/window_command_rows.hpp"

#include <algorithm>

namespace veyra::window::rows {
namespace {

constexpr double kMax = runtime::kMaxDisplayExtent;

// The page's sizes and coordinates held to what an X server can show, as the
// setters hold theirs: a window larger than that is a protocol error there.
void hold_to_display(config::WindowConfig& config) {
  auto length = [](double& v) { v = std::clamp(v, 0.0, kMax); };
  auto coordinate = [](double& v) { v = std::clamp(v, -kMax - 1, kMax); };
  length(config.width);
  length(config.height);
  for (auto* limit : {&config.min_width, &config.min_height, &config.max_width, &config.max_height}) {
    if (*limit) length(**limit);
  }
  if (config.x) coordinate(*config.x);
  if (config.y) coordinate(*config.y);
}

}  // namespace

CommandResult create(Invoke& invoke, CreateArgs args) {
  auto config = config::read_window_config(args.options);
  if (!config) return std::unexpected(Error(ErrorKind::InvalidArgs, {"options", "create", config.error().message()}));
  hold_to_display(*config);
  auto builder = WindowBuilder::from_config(invoke.message.webview.app_handle(), *config);
  if (!builder) return std::unexpected(std::move(builder.error()));
  auto built = std::move(*builder).build();
  if (!built) return std::unexpected(std::move(built.error()));
  return Json(nullptr);
}

}  // namespace veyra::window::rows
