/*
 * Builds one window and its web view from a single configuration. The web view's options are
 * complete before the window builder consumes them, and the first step to fail ends the call with
 * its error.
 */
#include "veyra/app/configured_windows.hpp"

#include "veyra/app/app_manager.hpp"
#include "veyra/app/webview_builder.hpp"
#include "veyra/app/window_builder.hpp"
#include "veyra/protocol/offline_page_html.hpp"

namespace veyra {

std::expected<void, Error> create_configured_window(const AppHandle& app, const config::WindowConfig& config) {
  auto window = WindowBuilder::from_config(app, config);
  if (!window) return std::unexpected(std::move(window.error()));
  auto webview = WebviewBuilder::from_config(config);
  // A remote start page that the network fails is shown as a page of ours.
  if (config.url.kind == config::WebviewUrl::Kind::External) {
    const auto& manager = app.manager();
    // An unset product name falls back to the package name.
    webview.offline_page(offline_page_renderer(manager.config.product_name.value_or(manager.package_info.name)));
  }
  auto created = std::move(*window).with_webview(std::move(webview));
  if (!created) return std::unexpected(std::move(created.error()));
  return {};
}

}  // namespace veyra
