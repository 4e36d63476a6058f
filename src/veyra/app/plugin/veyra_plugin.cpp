/*
 * Implements the plugin assembled from stored hooks and the builder that fills it. The builder's
 * setters write straight into one VeyraPlugin, and try_build or build then gives it away. Later,
 * initialize keeps the application handle, checks the settings, runs the set-up hook and registers
 * the URL schemes; the destructor uses the kept handle to run the drop hook.
 */
#include "veyra/app/plugin/veyra_plugin.hpp"

#include "veyra/app/app_manager.hpp"
#include "veyra/config/json_read.hpp"
#include "veyra/core/fatal.hpp"

#include <fmt/format.h>

namespace veyra {
namespace {

// Plugins without settings accept only null.
std::expected<void, std::string> accept_only_null(const boost::json::value& settings) {
  // Even an empty object is refused here, since it is not null.
  if (settings.is_null()) return {};
  return std::unexpected(config::json_read::invalid_type(settings, "unit").message());
}

}  // namespace

VeyraPlugin::~VeyraPlugin() {
  // Without a call to initialize there is no handle, and the drop hook is skipped. The handle is
  // stored before set-up, so a plugin whose set-up failed still runs it.
  if (app_ && on_drop_) {
    auto hook = std::move(*on_drop_);
    on_drop_.reset();
    hook(*app_);
  }
}

std::expected<void, Error> VeyraPlugin::initialize(const AppHandle& app, const boost::json::value& settings) {
  app_ = app;
  if (setup_) {
    auto hook = std::move(*setup_);
    setup_.reset();  // runs at most once, whatever happens below
    // An unset reader falls back to the null-only check; the const reference keeps the chosen
    // function alive until the end of this block.
    const auto& reader = settings_reader_ ? settings_reader_ : PluginSettingsReader(accept_only_null);
    if (auto read = reader(settings); !read) {
      return std::unexpected(Error::other(
          fmt::format("Error deserializing 'plugins.{}' within your Veyra configuration: {}", name_, read.error())));
    }
    // The settings are copied into shared storage, so a hook may keep them after this call.
    PluginApi api{app, name_, std::make_shared<const boost::json::value>(settings)};
    if (auto done = hook(app, api); !done) return std::unexpected(std::move(done.error()));
  }
  // Reached only if settings and set-up succeeded. A repeated initialize skips both, as the hook
  // is spent, but registers the schemes again.
  for (const auto& [scheme, handler] : uri_scheme_protocols_) {
    app.manager().register_uri_scheme_protocol(scheme, handler);
  }
  return {};
}

std::optional<std::string> VeyraPlugin::initialization_script() const {
  if (!js_init_script_) return std::nullopt;
  // Passes on the text alone; the main-frame flag is available through initialization_script_2.
  return js_init_script_->script;
}

std::string PluginBuilderError::text() const { return fmt::format("plugin name `{}` is reserved", name); }

// Uses new because the constructor is private and std::make_unique could not reach it.
PluginBuilder::PluginBuilder(std::string name) : plugin_(new VeyraPlugin(std::move(name))) {}

// Replaces the default handler, so the function must not be empty: calling an empty std::function
// throws. The same holds for the page, window, navigation and event hooks below.
PluginBuilder& PluginBuilder::invoke_handler(InvokeHandler handler) {
  plugin_->invoke_handler_ = std::move(handler);
  return *this;
}
PluginBuilder& PluginBuilder::setup(PluginSetup hook) {
  plugin_->setup_ = std::move(hook);
  return *this;
}
PluginBuilder& PluginBuilder::settings_reader(PluginSettingsReader reader) {
  plugin_->settings_reader_ = std::move(reader);
  return *this;
}
PluginBuilder& PluginBuilder::js_init_script(std::string script, bool for_main_frame_only) {
  plugin_->js_init_script_ = InitializationScript{std::move(script), for_main_frame_only};
  return *this;
}
PluginBuilder& PluginBuilder::on_navigation(std::function<bool(const Webview&, std::string_view)> hook) {
  plugin_->on_navigation_ = std::move(hook);
  return *this;
}
PluginBuilder& PluginBuilder::on_page_load(std::function<void(const Webview&, const PageLoadPayload&)> hook) {
  plugin_->on_page_load_ = std::move(hook);
  return *this;
}
PluginBuilder& PluginBuilder::on_window_ready(std::function<void(const Window&)> hook) {
  plugin_->on_window_ready_ = std::move(hook);
  return *this;
}
PluginBuilder& PluginBuilder::on_webview_ready(std::function<void(const Webview&)> hook) {
  plugin_->on_webview_ready_ = std::move(hook);
  return *this;
}
PluginBuilder& PluginBuilder::on_event(std::function<void(const AppHandle&, const RunEvent&)> hook) {
  plugin_->on_event_ = std::move(hook);
  return *this;
}
PluginBuilder& PluginBuilder::on_drop(std::move_only_function<void(const AppHandle&)> hook) {
  plugin_->on_drop_ = std::move(hook);
  return *this;
}
PluginBuilder& PluginBuilder::register_uri_scheme_protocol(std::string scheme, UriSchemeProtocolHandler handler) {
  // A second handler for the same scheme replaces the first.
  plugin_->uri_scheme_protocols_.insert_or_assign(std::move(scheme), std::move(handler));
  return *this;
}

// The comparison is exact, so "core" is refused while "Core" passes. On refusal the plugin stays
// in the builder; on success the builder is left with a null pointer and must not be used again.
std::expected<std::unique_ptr<VeyraPlugin>, PluginBuilderError> PluginBuilder::try_build() {
  if (plugin_->name_ == "veyra" || plugin_->name_ == "core") {
    return std::unexpected(PluginBuilderError{plugin_->name_});
  }
  return std::move(plugin_);
}

std::unique_ptr<VeyraPlugin> PluginBuilder::build() {
  auto built = try_build();
  if (!built) fatal::stop(fmt::format("valid plugin: {}", built.error().text()));
  return std::move(*built);
}

}  // namespace veyra
