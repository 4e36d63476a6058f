#pragma once
// The web view manager, a part of the application manager: the invoke key and
// script every web view shares, the live web views by label, and the custom
// schemes registered by the application and its plugins. It prepares every
// web view before the runtime builds it and records it afterwards.

#include "veyra/app/app_error.hpp"
#include "veyra/app/label_registry.hpp"
#include "veyra/app/plugin/plugin.hpp"
#include "veyra/app/plugin/uri_scheme.hpp"
#include "veyra/app/webview.hpp"
#include "veyra/runtime/webview_attributes.hpp"

#include <expected>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace veyra {

class AppHandle;
class Window;

// The base of application paths: the application's own asset scheme.
inline constexpr std::string_view kAppUrlBase = "veyra://localhost";

// A web view ready for the runtime, with its label held until it is attached.
struct PreparedWebview {
  runtime::PendingWebview pending;
  LabelRegistry<Webview>::Reservation label;
};

class WebviewManager {
 public:
  using PageLoadHook = std::function<void(const Webview&, const PageLoadPayload&)>;
  using ContentProcessTerminateHook = std::function<void(const Webview&)>;

  // Set by the build step, read-only afterwards.
  std::string invoke_key;
  std::string invoke_initialization_script;
  // The platform name the page scripts are rendered for ("linux", "macos").
  std::string os_name = "macos";
  // The application's own handlers; empty when it sets none.
  PageLoadHook on_page_load;
  ContentProcessTerminateHook on_web_content_process_terminate;

  // any thread. The live web views by label.
  LabelRegistry<Webview>& webviews() { return webviews_; }
  const LabelRegistry<Webview>& webviews() const { return webviews_; }

  // any thread. Adds or replaces a scheme; it applies to web views prepared afterwards.
  void register_uri_scheme_protocol(std::string scheme, UriSchemeProtocolHandler handler);
  // any thread. The registered schemes, in name order.
  std::vector<std::pair<std::string, UriSchemeProtocolHandler>> uri_scheme_protocols() const;

  // any thread. Makes `pending` a bridged web view of the window `window_label`:
  // claims its label, resolves its URL, installs the script list, the schemes
  // and the wrapped handlers. Nothing is created on failure.
  std::expected<PreparedWebview, Error> prepare_webview(const AppHandle& app, runtime::PendingWebview pending,
                                                        std::string_view window_label);

  // After the runtime has built the web view: records it under its label in
  // `window`, forwards its events, runs the plugins' web-view-ready hooks on
  // the event-loop thread and announces it to the pages.
  Webview attach_webview(const AppHandle& app, const Window& window, runtime::DetachedWebview detached,
                         bool use_https_scheme, LabelRegistry<Webview>::Reservation label);

 private:
  LabelRegistry<Webview> webviews_;
  mutable std::mutex protocols_mutex_;
  std::map<std::string, UriSchemeProtocolHandler> uri_scheme_protocols_;
};

// The start URL of a web view as text: an application path resolved against
// "veyra://localhost" (exactly "index.html" is the base itself), any other URL
// as it is. A "data" URL is refused.
std::expected<std::string, Error> resolve_webview_url(const config::WebviewUrl& url);

}  // namespace veyra
