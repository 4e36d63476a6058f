/*
 * Passes plugin calls on to one PluginStore with a mutex around each access. A hook that runs
 * across the plugins holds the mutex until the last one returns, so it must not call the registry
 * again on the same thread: std::mutex is not recursive. What add and replace displace leaves the
 * locked scope before it is destroyed.
 */
#include "veyra/app/plugin/plugin_registry.hpp"

#include "veyra/app/bridge/invoke.hpp"
#include "veyra/ipc/bridge_text.hpp"

namespace veyra {

std::expected<void, Error> PluginRegistry::add(std::unique_ptr<Plugin> plugin, const AppHandle& app,
                                               const config::PluginConfigs& settings) {
  // Declared ahead of the inner scope so that it outlives the lock guard.
  PluginStore::Dropped dropped;
  {
    std::lock_guard lock(mutex_);
    // Initialization comes before registration, so a failure leaves an already registered plugin
    // of the same name in place.
    if (auto done = PluginStore::initialize(*plugin, app, settings); !done) {
      return done;  // `plugin` is dropped on return
    }
    dropped = store_.register_plugin(std::move(plugin));
  }
  // Replaced plugins are dropped here, outside the lock, running their drop hooks.
  return {};
}

std::expected<void, Error> PluginRegistry::initialize_all(const AppHandle& app,
                                                          const config::PluginConfigs& settings) {
  std::lock_guard lock(mutex_);
  return store_.initialize_all(app, settings);
}

PluginStore PluginRegistry::replace(PluginStore store) {
  std::lock_guard lock(mutex_);
  // The old plugins end up in the by-value parameter and move on to the caller, which destroys
  // them after the unlock.
  std::swap(store, store_);
  return store;
}

bool PluginRegistry::extend_api(std::string_view name, Invoke& invoke) {
  std::shared_ptr<Plugin> plugin;
  {
    std::lock_guard lock(mutex_);
    plugin = store_.find(name);
  }
  if (!plugin) {
    // The rejection answers the invoke, hence true: the caller has nothing left to do.
    invoke.resolver.reject(ipc::bridge_text(ipc::BridgeText::PluginNotFound, {name}));
    return true;
  }
  return plugin->extend_api(invoke);
}

void PluginRegistry::on_event(const AppHandle& app, const RunEvent& event) {
  std::lock_guard lock(mutex_);
  store_.on_event(app, event);
}

void PluginRegistry::window_created(const Window& window) {
  std::lock_guard lock(mutex_);
  store_.window_created(window);
}

void PluginRegistry::webview_created(const Webview& webview) {
  std::lock_guard lock(mutex_);
  store_.webview_created(webview);
}

void PluginRegistry::on_page_load(const Webview& webview, const PageLoadPayload& payload) {
  std::lock_guard lock(mutex_);
  store_.on_page_load(webview, payload);
}

bool PluginRegistry::on_navigation(const Webview& webview, std::string_view url) {
  std::lock_guard lock(mutex_);
  return store_.on_navigation(webview, url);
}

std::vector<InitializationScript> PluginRegistry::initialization_scripts() const {
  std::lock_guard lock(mutex_);
  return store_.initialization_scripts();
}

std::vector<std::string> PluginRegistry::names() const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> names;
  // Copies the text, because the store's views point into plugins that may be gone once the lock
  // is released.
  for (auto name : store_.names()) names.emplace_back(name);
  return names;
}

}  // namespace veyra
