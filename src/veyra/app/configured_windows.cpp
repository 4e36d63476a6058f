#include "veyra/app/configured_windows.hpp"

#include "veyra/app/app_manager.hpp"
#include "veyra/protocol/asset_path.hpp"
#include "veyra/protocol/asset_scheme.hpp"
#include "veyra/protocol/offline_page.hpp"
#include "veyra/runtime/window_builder.hpp"
#include "veyra/url/url.hpp"

namespace veyra {
namespace {

// Application paths are served by the application's own scheme.
constexpr std::string_view kAppBase = "veyra://localhost";

// The text of the web view's start URL: an app path resolved against the app
// base ("index.html" is the base itself), any other URL as it is.
std::expected<std::string, Error> start_url(const config::WebviewUrl& url) {
  if (url.kind != config::WebviewUrl::Kind::App) return url.text;
  if (url.text == "index.html") return std::string(kAppBase);
  auto joined = url::Url::parse(url.text, kAppBase);
  if (!joined) return std::unexpected(Error(ErrorKind::InvalidUrl, {url.text}));
  return std::string(joined->href());
}

}  // namespace

std::expected<void, Error> create_configured_window(const AppHandle& app, const config::WindowConfig& config) {
  auto& manager = app.manager();
  // The label is held from this check until the window is recorded: a second
  // creation of it fails here, even while this one is still being built.
  auto reserved = manager.windows().reserve(config.label);
  if (!reserved) return std::unexpected(Error(ErrorKind::WindowLabelAlreadyExists, {config.label}));

  auto pending = runtime::PendingWindow::create(runtime::WindowBuilderWrapper::from_config(config), config.label);
  if (!pending) return std::unexpected(Error(pending.error()));

  auto url = start_url(config.url);
  if (!url) return std::unexpected(url.error());
  runtime::PendingWebview webview;
  webview.webview_attributes = runtime::WebviewAttributes::from_config(config);
  webview.label = config.label;
  webview.url = std::move(*url);
  // The application's assets, answered with this web view's origin.
  if (manager.assets) {
    webview.register_uri_scheme_protocol(
        "veyra", asset_scheme_handler(std::make_shared<const AssetServer>(AssetServer{
                     *manager.assets, manager.config.app.security, webview_origin(webview.url)})));
  }
  // A remote start page that the network fails is shown as a page of ours.
  if (config.url.kind == config::WebviewUrl::Kind::External) {
    webview.offline_page = offline_page_renderer(manager.config.product_name.value_or(manager.package_info.name));
  }
  pending->webview = std::move(webview);

  auto detached = app.runtime().create_window(std::move(*pending));
  if (!detached) return std::unexpected(Error(detached.error()));

  std::move(*reserved).commit(Window(app, config.label, std::move(detached->dispatcher)));
  if (detached->webview) {
    auto& created = detached->webview->webview;
    manager.webviews().insert(created.label, Webview(app, created.label, config.label, std::move(created.dispatcher)));
  }
  return {};
}

}  // namespace veyra
