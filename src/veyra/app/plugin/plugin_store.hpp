#pragma once
// The plugins in registration order; each hook runs across them in that order.
// The store is not locked itself: its owner (PluginRegistry) holds it behind a
// lock. Each plugin is shared, so that a caller can keep one alive after the
// lock is released (a command runs outside the lock; see PluginRegistry).

#include "veyra/app/app_error.hpp"
#include "veyra/app/plugin/plugin.hpp"
#include "veyra/config/config.hpp"

#include <memory>
#include <string_view>
#include <vector>

namespace veyra {

class PluginStore {
 public:
  using Dropped = std::vector<std::shared_ptr<Plugin>>;

  // Removes every plugin of the same name and appends `plugin`. The removed
  // plugins are handed back so the caller drops them (running their drop hooks)
  // once it has released the store's lock.
  [[nodiscard]] Dropped register_plugin(std::unique_ptr<Plugin> plugin);

  // Initializes one plugin with its entry of the settings map (JSON null when
  // it has none); errors are wrapped as "failed to initialize plugin `{}`: {}".
  static std::expected<void, Error> initialize(Plugin& plugin, const AppHandle& app,
                                               const config::PluginConfigs& settings);
  // Every plugin, in order; the first error stops it.
  std::expected<void, Error> initialize_all(const AppHandle& app, const config::PluginConfigs& settings);

  // The first plugin named `name`, or null.
  std::shared_ptr<Plugin> find(std::string_view name) const;

  void on_event(const AppHandle& app, const RunEvent& event);
  void window_created(const Window& window);
  void webview_created(const Webview& webview);
  void on_page_load(const Webview& webview, const PageLoadPayload& payload);
  // False at the first plugin that refuses; the rest are not asked.
  bool on_navigation(const Webview& webview, std::string_view url);
  // Every plugin's main-frame-aware script, in order.
  std::vector<InitializationScript> initialization_scripts() const;

  std::vector<std::string_view> names() const;
  std::size_t size() const { return plugins_.size(); }

 private:
  std::vector<std::shared_ptr<Plugin>> plugins_;
};

}  // namespace veyra
