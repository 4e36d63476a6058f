#include "veyra/app/configured_windows.hpp"

#include "veyra/app/webview_builder.hpp"
#include "veyra/app/window_builder.hpp"

namespace veyra {

std::expected<void, Error> create_configured_window(const AppHandle& app, const config::WindowConfig& config) {
  auto window = WindowBuilder::from_config(app, config);
  if (!window) return std::unexpected(std::move(window.error()));
  auto created = std::move(*window).with_webview(WebviewBuilder::from_config(config));
  if (!created) return std::unexpected(std::move(created.error()));
  return {};
}

}  // namespace veyra
