#pragma once
// The application's plugins behind one lock: the plugin store and the
// operations on it. The lock is held while a hook runs across the plugins;
// plugins a registration replaces are dropped after it is released, since
// their drop hooks may reach the application again. A command is different:
// the plugin is looked up under the lock and run after it is released, kept
// alive by a reference of its own, so that a command may register plugins,
// reach the other hooks (creating a window runs window_created) or be
// replaced while it runs.

#include "veyra/app/app_error.hpp"
#include "veyra/app/plugin/plugin_store.hpp"
#include "veyra/config/config.hpp"

#include <expected>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace veyra {

class PluginRegistry {
 public:
  // any thread, for everything below.

  // Initializes `plugin` with its entry of `settings` and, on success, adds it
  // in place of any plugin of its name. On failure the plugin is dropped.
  std::expected<void, Error> add(std::unique_ptr<Plugin> plugin, const AppHandle& app,
                                 const config::PluginConfigs& settings);
  // Every plugin again, in order; the first error stops it.
  std::expected<void, Error> initialize_all(const AppHandle& app, const config::PluginConfigs& settings);

  // Puts `store` in place of the plugins held; those are handed back.
  [[nodiscard]] PluginStore replace(PluginStore store);

  // Hands the invoke to the first plugin named `name`; an unknown name rejects
  // it with the unknown-plugin text and counts as handled.
  bool extend_api(std::string_view name, Invoke& invoke);
  void on_event(const AppHandle& app, const RunEvent& event);
  void window_created(const Window& window);
  void webview_created(const Webview& webview);
  void on_page_load(const Webview& webview, const PageLoadPayload& payload);
  bool on_navigation(const Webview& webview, std::string_view url);
  std::vector<InitializationScript> initialization_scripts() const;
  std::vector<std::string> names() const;

 private:
  mutable std::mutex mutex_;
  PluginStore store_;
};

}  // namespace veyra
