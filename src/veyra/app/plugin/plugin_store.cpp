/*
 * Keeps the plugins in a vector whose order decides which is initialized, called and asked first.
 * Registration removes namesakes before appending, so a name occurs once at most. Hooks run inside
 * loops over that vector, so it must not change until they return; the owner's lock has to ensure
 * this.
 */
#include "veyra/app/plugin/plugin_store.hpp"

#include "veyra/app/bridge/invoke.hpp"
#include "veyra/ipc/bridge_text.hpp"

#include <algorithm>

namespace veyra {

// A replacement goes to the end rather than into the old position: with a, b, c held, registering
// a new b leaves a, c, b and hands back the old b.
PluginStore::Dropped PluginStore::register_plugin(std::unique_ptr<Plugin> plugin) {
  Dropped dropped;
  const std::string name(plugin->name());
  for (auto it = plugins_.begin(); it != plugins_.end();) {
    if ((*it)->name() == name) {
      dropped.push_back(std::move(*it));
      // erase already yields the next element, so only the other branch advances.
      it = plugins_.erase(it);
    } else {
      ++it;
    }
  }
  plugins_.push_back(std::move(plugin));
  return dropped;
}

std::expected<void, Error> PluginStore::initialize(Plugin& plugin, const AppHandle& app,
                                                   const config::PluginConfigs& settings) {
  const auto entry = settings.find(plugin.name());
  // A missing entry and an explicit null look the same to the plugin.
  const boost::json::value value = entry == settings.end() ? boost::json::value(nullptr) : entry->second;
  if (auto done = plugin.initialize(app, value); !done) {
    return std::unexpected(Error(ErrorKind::PluginInitialization, {plugin.name(), done.error().text()}));
  }
  return {};
}

std::expected<void, Error> PluginStore::initialize_all(const AppHandle& app, const config::PluginConfigs& settings) {
  for (auto& plugin : plugins_) {
    // Nothing is rolled back: if b of a, b, c fails, a stays initialized and c is not reached.
    if (auto done = initialize(*plugin, app, settings); !done) return done;
  }
  return {};
}

bool PluginStore::extend_api(std::string_view name, Invoke& invoke) {
  for (auto& plugin : plugins_) {
    if (plugin->name() == name) return plugin->extend_api(invoke);
  }
  invoke.resolver.reject(ipc::bridge_text(ipc::BridgeText::PluginNotFound, {name}));
  return true;
}

void PluginStore::on_event(const AppHandle& app, const RunEvent& event) {
  for (auto& plugin : plugins_) plugin->on_event(app, event);
}

void PluginStore::window_created(const Window& window) {
  for (auto& plugin : plugins_) plugin->window_created(window);
}

void PluginStore::webview_created(const Webview& webview) {
  for (auto& plugin : plugins_) plugin->webview_created(webview);
}

void PluginStore::on_page_load(const Webview& webview, const PageLoadPayload& payload) {
  for (auto& plugin : plugins_) plugin->on_page_load(webview, payload);
}

bool PluginStore::on_navigation(const Webview& webview, std::string_view url) {
  // With no plugins the answer is true, so navigation is allowed.
  return std::all_of(plugins_.begin(), plugins_.end(),
                     [&](const auto& plugin) { return plugin->on_navigation(webview, url); });
}

std::vector<InitializationScript> PluginStore::initialization_scripts() const {
  std::vector<InitializationScript> scripts;
  for (const auto& plugin : plugins_) {
    // Plugins without a script are skipped, so positions here need not match those in the store.
    if (auto script = plugin->initialization_script_2()) scripts.push_back(std::move(*script));
  }
  return scripts;
}

// The views are good only as long as the plugins they came from.
std::vector<std::string_view> PluginStore::names() const {
  std::vector<std::string_view> names;
  for (const auto& plugin : plugins_) names.push_back(plugin->name());
  return names;
}

}  // namespace veyra
