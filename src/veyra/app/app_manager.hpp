#pragma once
// The application manager: created once by the build step, shared by every
// AppHandle, Window and Webview, and owner of every registry. Each registry has
// its own lock, taken briefly and one at a time.

#include "veyra/app/context.hpp"
#include "veyra/app/label_registry.hpp"
#include "veyra/app/plugin/plugin_registry.hpp"
#include "veyra/app/plugin/uri_scheme.hpp"
#include "veyra/app/plugin/veyra_plugin.hpp"
#include "veyra/app/resource_table.hpp"
#include "veyra/app/run_event.hpp"
#include "veyra/app/webview.hpp"
#include "veyra/app/webview_manager.hpp"
#include "veyra/app/window.hpp"
#include "veyra/core/state_manager.hpp"
#include "veyra/event/listeners.hpp"
#include "veyra/runtime/document_stamp.hpp"

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace veyra {

using WindowEventHandler = std::function<void(const Window&, const WindowEvent&)>;
using WebviewEventHandler = std::function<void(const Webview&, const WebviewEvent&)>;

class AppManager {
 public:
  // any thread. The registries: live windows and web views by label, and the plugins.
  LabelRegistry<Window>& windows() { return windows_; }
  const LabelRegistry<Window>& windows() const { return windows_; }
  LabelRegistry<Webview>& webviews() { return webview_manager.webviews(); }
  const LabelRegistry<Webview>& webviews() const { return webview_manager.webviews(); }
  PluginRegistry& plugins() { return plugins_; }
  const PluginRegistry& plugins() const { return plugins_; }

  // any thread. Registry lookups (copies of the cheap handles).
  std::optional<Window> get_window(std::string_view label) const { return windows_.get(label); }
  std::optional<Webview> get_webview(std::string_view label) const { return webviews().get(label); }
  // any thread. Forgets a closed web view; the handle is handed back to be dropped outside the lock.
  // The web view's page listeners go with it, and so does every document stamped so far.
  std::optional<Webview> on_webview_close(std::string_view label) {
    forget_webview_state(label);
    return webviews().remove(label);
  }
  // any thread. What pages registered for a closed web view goes: its page
  // listeners (and every document stamped so far is refused from then on),
  // then what each hook forgets. Hooks run outside every lock.
  void forget_webview_state(std::string_view label) {
    listeners.forget_webview(label, runtime::latest_document_stamp());
    std::vector<std::function<void(std::string_view)>> hooks;
    {
      std::scoped_lock lock(webview_close_hooks_mutex_);
      hooks = webview_close_hooks_;
    }
    for (const auto& hook : hooks) hook(label);
  }
  // any thread. Adds a hook that forgets what a closed web view registered.
  void on_webview_forgotten(std::function<void(std::string_view)> hook) {
    std::scoped_lock lock(webview_close_hooks_mutex_);
    webview_close_hooks_.push_back(std::move(hook));
  }

  // any thread. Adds or replaces a scheme; it applies to web views prepared afterwards.
  void register_uri_scheme_protocol(std::string scheme, UriSchemeProtocolHandler handler) {
    webview_manager.register_uri_scheme_protocol(std::move(scheme), std::move(handler));
  }

  // Set by the build step, read-only afterwards.
  std::vector<WindowEventHandler> window_event_handlers;
  std::vector<WebviewEventHandler> webview_event_handlers;
  std::optional<Image> default_window_icon;

  // The web view manager: the invoke key and script, the live web views and
  // the registered schemes.
  WebviewManager webview_manager;
  InvokeHandler invoke_handler;

  Listeners listeners;
  // Set by the build step: hands a menu event to the menu listeners, before
  // the run callback and the plugins see it.
  std::function<void(const AppHandle&, const runtime::MenuEvent&)> menu_event_listeners;
  std::shared_ptr<StateManager> state = std::make_shared<StateManager>();

  // Taken from the context; read-only.
  config::Config config;
  std::unique_ptr<EmbeddedAssets> assets;
  config::PackageInfo package_info;
  config::PatternKind pattern;
  RuntimeAuthority runtime_authority;
  std::optional<std::vector<std::string>> plugin_global_api_scripts;

  // The application-wide resources.
  ResourceTable resources;

 private:
  LabelRegistry<Window> windows_;
  PluginRegistry plugins_;
  std::mutex webview_close_hooks_mutex_;
  std::vector<std::function<void(std::string_view)>> webview_close_hooks_;
};

}  // namespace veyra
