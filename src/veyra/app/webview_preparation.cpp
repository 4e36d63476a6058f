// Preparing a web view before the runtime builds it: every web view of the
// program becomes a bridged one here.

#include "veyra/app/app_manager.hpp"
#include "veyra/app/bridge/ipc_handlers.hpp"
#include "veyra/app/event_bus.hpp"
#include "veyra/app/navigation_rules.hpp"
#include "veyra/app/webview_manager.hpp"
#include "veyra/app/window_page_events.hpp"
#include "veyra/protocol/asset_path.hpp"
#include "veyra/core/log.hpp"
#include "veyra/ipc/access/origin.hpp"
#include "veyra/protocol/asset_scheme.hpp"
#include "veyra/protocol/crash_page_html.hpp"
#include "veyra/scripts/bootstrap.hpp"
#include "veyra/url/url.hpp"
#include "veyra/url/utf8.hpp"

#include <filesystem>
#include <set>
#include <system_error>

namespace veyra {
namespace {

using runtime::PendingWebview;

constexpr std::string_view kTarget = "veyra::webview";

std::vector<std::string> application_schemes(const AppManager& manager) {
  std::vector<std::string> schemes;
  for (auto& [scheme, handler] : manager.webview_manager.uri_scheme_protocols()) schemes.push_back(scheme);
  return schemes;
}

InitializationScript main_frame_script(std::string script) { return InitializationScript{std::move(script), true}; }

// The scripts every page of the web view receives before its own, in order:
// the bridge object, the invoke script, the labels, the composite script, the
// plugins' scripts, the global API scripts, then the web view's own.
std::vector<InitializationScript> script_list(const AppManager& manager, const PendingWebview& pending,
                                              std::string_view window_label) {
  const auto& webviews = manager.webview_manager;
  // Gathered under the plugin store's lock, which is released before rendering.
  auto plugin_scripts = manager.plugins().initialization_scripts();
  const auto& own = pending.webview_attributes.initialization_scripts;
  const std::size_t globals = manager.plugin_global_api_scripts ? manager.plugin_global_api_scripts->size() : 0;

  std::vector<InitializationScript> scripts;
  scripts.reserve(4 + plugin_scripts.size() + globals + own.size() + 1);
  scripts.push_back(main_frame_script(scripts::bridge_object_script()));
  scripts.push_back(main_frame_script(webviews.invoke_initialization_script));
  scripts.push_back(main_frame_script(scripts::metadata_script(window_label, pending.label)));
  scripts.push_back(main_frame_script(scripts::composite_script(scripts::CompositeInputs{
      .freeze_prototype = manager.config.app.security.freeze_prototype,
      .os_name = webviews.os_name,
      .protocol_scheme = pending.webview_attributes.use_https_scheme ? "https" : "http",
      .event_initialization_script = event_initialization_script(),
  })));
  for (auto& script : plugin_scripts) {
    scripts.push_back(InitializationScript{scripts::wrap_plugin_script(script.script), script.for_main_frame_only});
  }
  if (manager.plugin_global_api_scripts) {
    for (const auto& script : *manager.plugin_global_api_scripts) scripts.push_back(main_frame_script(script));
  }
  scripts.insert(scripts.end(), own.begin(), own.end());
  return scripts;
}

// Registers the manager's schemes (each told the application and the web
// view's label), then the asset scheme and the IPC scheme unless the
// application registered its own under those names.
void register_schemes(const AppHandle& app, PendingWebview& pending, const std::string& origin) {
  auto& manager = app.manager();
  std::set<std::string, std::less<>> registered;
  for (auto& [scheme, handler] : manager.webview_manager.uri_scheme_protocols()) {
    pending.register_uri_scheme_protocol(
        scheme, [weak = WeakAppHandle(app), handler](std::string_view label, facility::HttpRequest request,
                                                     runtime::UriSchemeResponder responder) {
          // Unanswered once the application is gone: the responder fails the request.
          if (auto live = weak.lock()) (*handler)(UriSchemeContext{*live, label}, std::move(request), std::move(responder));
        });
    registered.insert(scheme);
  }
  if (!registered.contains("veyra") && manager.assets) {
    // Only local pages may ask for the application's assets.
    auto local_origin = [app_schemes = application_schemes(manager)](std::string_view requester) {
      return acl::classify_origin(requester, app_schemes).is_local();
    };
    pending.register_uri_scheme_protocol(
        "veyra", asset_scheme_handler(std::make_shared<const AssetServer>(AssetServer{
                     .assets = *manager.assets,
                     .security = manager.config.app.security,
                     .window_origin = origin,
                     .origin_allowed = std::move(local_origin),
                 })));
  }
  if (!registered.contains("ipc")) pending.register_uri_scheme_protocol("ipc", ipc_scheme_handler(app));
}

// Page loads reach the application's handler, then every plugin, then the
// web view's own handler; none of them while the web view is not recorded.
// Before them, a commit tells the page listeners which document is current.
void wrap_page_load(const AppHandle& app, PendingWebview& pending) {
  pending.on_document_commit_handler = [weak = WeakAppHandle(app), label = pending.label](
                                           runtime::DocumentStamp document) {
    if (auto live = weak.lock()) on_main_frame_committed(live->manager(), label, document);
  };
  pending.on_page_load_handler = [weak = WeakAppHandle(app), label = pending.label,
                                  own = std::move(pending.on_page_load_handler)](
                                     const url::Url& url, runtime::PageLoadEvent event) mutable {
    auto live = weak.lock();
    if (!live) return;
    auto& manager = live->manager();
    auto webview = manager.get_webview(label);
    if (!webview) return;
    const PageLoadPayload payload{std::string(url.href()), event};
    if (manager.webview_manager.on_page_load) manager.webview_manager.on_page_load(*webview, payload);
    manager.plugins().on_page_load(*webview, payload);
    if (own) own(url, event);
  };
}

// A navigation passes the navigation rules first (navigation_rules.hpp), then
// the web view's own handler, then every plugin in order; the first refusal
// stops it. A web view not recorded yet asks no plugin.
void wrap_navigation(const AppHandle& app, PendingWebview& pending) {
  std::vector<std::string> shell_schemes;
  for (const auto& [scheme, handler] : pending.uri_scheme_protocols) shell_schemes.push_back(scheme);
  pending.navigation_handler = [weak = WeakAppHandle(app), label = pending.label,
                                own = std::move(pending.navigation_handler), shell_schemes = std::move(shell_schemes),
                                app_schemes = application_schemes(app.manager())](
                                   const runtime::NavigationRequest& request) mutable {
    const auto decision = decide_navigation(describe_navigation(request.url, request.by_application,
                                                                request.user_gesture, request.document_url,
                                                                shell_schemes, app_schemes));
    if (!decision.allowed()) {
      log::warn(kTarget, "web view {}: refused a navigation to {:.200}: {}", label, request.url.href(), decision.reason);
      return false;
    }
    if (own && !own(request)) return false;
    auto live = weak.lock();
    if (!live) return true;
    auto webview = live->manager().get_webview(label);
    if (!webview) return true;
    return live->manager().plugins().on_navigation(*webview, request.url.href());
  };
}

}  // namespace

std::expected<std::string, Error> resolve_webview_url(const config::WebviewUrl& url) {
  std::string resolved;
  if (url.kind == config::WebviewUrl::Kind::App) {
    if (url.text == "index.html") {
      resolved = kAppUrlBase;
    } else {
      std::string path;
      url::detail::append_sanitised_utf8(path, url.text);
      auto joined = url::Url::parse(path, kAppUrlBase);
      if (!joined) return std::unexpected(Error(ErrorKind::InvalidUrl, {path}));
      resolved = joined->href();
    }
  } else {
    resolved = url.text;
  }
  if (auto parsed = url::Url::parse(resolved); parsed && parsed->scheme() == "data") {
    return std::unexpected(Error::other("data URLs are not supported without the `webview-data-url` feature."));
  }
  return resolved;
}

std::expected<PreparedWebview, Error> WebviewManager::prepare_webview(const AppHandle& app, PendingWebview pending,
                                                                      std::string_view window_label) {
  auto& manager = app.manager();

  // The label is held from here until the web view is recorded or dropped.
  auto reserved = webviews_.reserve(pending.label);
  if (!reserved) return std::unexpected(Error(ErrorKind::WebviewLabelAlreadyExists, {pending.label}));

  auto url = resolve_webview_url(pending.webview_attributes.url);
  if (!url) return std::unexpected(std::move(url.error()));
  pending.url = std::move(*url);

  pending.webview_attributes.initialization_scripts = script_list(manager, pending, window_label);

  register_schemes(app, pending, webview_origin(pending.url));

  wrap_page_load(app, pending);

  if (!pending.on_web_content_process_terminate_handler && on_web_content_process_terminate) {
    pending.on_web_content_process_terminate_handler = [weak = WeakAppHandle(app), label = pending.label] {
      auto live = weak.lock();
      if (!live) return;
      auto& owner = live->manager();
      if (auto webview = owner.get_webview(label)) owner.webview_manager.on_web_content_process_terminate(*webview);
    };
  }

  pending.ipc_handler = ipc_message_handler(app);

  // A page that keeps crashing its content process is not reloaded for ever.
  if (!pending.crash_page) {
    pending.crash_page = crash_page_renderer(manager.config.product_name.value_or(manager.package_info.name));
  }

  if (const auto& directory = pending.webview_attributes.data_directory) {
    std::error_code error;
    if (!std::filesystem::exists(*directory, error)) {
      std::filesystem::create_directories(*directory, error);
      if (error) return std::unexpected(Error::other(error.message()));
    }
  }

  if (pending.webview_attributes.zoom_hotkeys_enabled) {
    pending.webview_attributes.initialization_scripts.push_back(main_frame_script(scripts::zoom_script(os_name)));
  }

  wrap_navigation(app, pending);

  return PreparedWebview{std::move(pending), std::move(*reserved)};
}

}  // namespace veyra
