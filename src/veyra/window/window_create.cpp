// "create": a window, without a web view, from a configuration a page sends.
// Its sizes and coordinates are held to what the display can show where the
// runtime builds the window from the configuration.
#include "veyra/app/window_builder.hpp"
#include "veyra/config/window_config_json.hpp"
#include "veyra/window/window_command_rows.hpp"

namespace veyra::window::rows {

CommandResult create(Invoke& invoke, CreateArgs args) {
  auto config = config::read_window_config(args.options);
  if (!config) return std::unexpected(Error(ErrorKind::InvalidArgs, {"options", "create", config.error().message()}));
  auto builder = WindowBuilder::from_config(invoke.message.webview.app_handle(), *config);
  if (!builder) return std::unexpected(std::move(builder.error()));
  auto built = std::move(*builder).build();
  if (!built) return std::unexpected(std::move(built.error()));
  return Json(nullptr);
}

}  // namespace veyra::window::rows
