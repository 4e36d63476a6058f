#include "veyra/app/webview_manager.hpp"

#include "veyra/app/app_manager.hpp"
#include "veyra/app/creation_events.hpp"

namespace veyra {

void WebviewManager::register_uri_scheme_protocol(std::string scheme, UriSchemeProtocolHandler handler) {
  std::lock_guard lock(protocols_mutex_);
  uri_scheme_protocols_.insert_or_assign(std::move(scheme), std::move(handler));
}

std::vector<std::pair<std::string, UriSchemeProtocolHandler>> WebviewManager::uri_scheme_protocols() const {
  std::lock_guard lock(protocols_mutex_);
  return {uri_scheme_protocols_.begin(), uri_scheme_protocols_.end()};
}

Webview WebviewManager::attach_webview(const AppHandle& app, const Window& window, runtime::DetachedWebview detached,
                                       bool use_https_scheme, LabelRegistry<Webview>::Reservation label) {
  Webview webview(app, detached.label, window, std::move(detached.dispatcher), use_https_scheme);

  // Drags reach the page, then the application's web view event handlers.
  // The runtime keeps the listener, so it holds the application weakly.
  webview.dispatcher().on_webview_event([weak = WeakAppHandle(app), label = webview.label()](
                                            const runtime::WebviewEvent& event) {
    auto live = weak.lock();
    if (!live) return;
    auto current = live->manager().get_webview(label);
    if (!current) return;
    emit_webview_drag_event(*current, event);
    for (const auto& handler : live->manager().webview_event_handlers) handler(*current, event);
  });

  std::move(label).commit(webview);

  // Plugins learn of it on the event-loop thread (at once when this is it).
  auto ready = app.run_on_main_thread([webview] { webview.app_handle().manager().plugins().webview_created(webview); });
  (void)ready;  // a closed loop has no plugins left to tell

  emit_webview_created(app, webview.label());
  return webview;
}

}  // namespace veyra
