#include "veyra/startup/builder.hpp"

#include "veyra/app/environment.hpp"
#include "veyra/core/entropy.hpp"
#include "veyra/core/fatal.hpp"
#include "veyra/core/z85.hpp"
#include "veyra/ipc/channel_data_queue.hpp"
#include "veyra/menu/menu_manager.hpp"
#include "veyra/scripts/bootstrap.hpp"
#include "veyra/startup/builtin_plugins.hpp"

#include <array>

namespace veyra {
namespace {

// The standard application menu.
std::expected<void, Error> default_app_menu(const AppHandle& app) { return menu::install_default_app_menu(app); }

}  // namespace

std::string generate_invoke_key() {
  std::array<std::byte, 16> bytes{};
  if (auto filled = entropy::fill(bytes); !filled) {
    fatal::stop(Error(ErrorKind::RandomBytes, {filled.error().message()}).text());
  }
  std::array<std::uint8_t, 16> raw{};
  for (std::size_t i = 0; i < bytes.size(); ++i) raw[i] = static_cast<std::uint8_t>(bytes[i]);
  return z85::encode(raw).value();  // 16 is a multiple of four
}

Builder::Builder(std::string_view os_name) : os_name_(os_name), invoke_key_(generate_invoke_key()) {
  invoke_initialization_script_ = scripts::invoke_script(invoke_key_, os_name);
}

Builder& Builder::setup(SetupHook hook) {
  setup_ = std::move(hook);
  return *this;
}
Builder& Builder::invoke_handler(InvokeHandler handler) {
  invoke_handler_ = std::move(handler);
  return *this;
}
Builder& Builder::plugin(std::unique_ptr<Plugin> plugin) {
  auto dropped = plugins_.register_plugin(std::move(plugin));
  return *this;
}
Builder& Builder::register_uri_scheme_protocol(std::string scheme, UriSchemeProtocolHandler handler) {
  uri_scheme_protocols_.insert_or_assign(std::move(scheme), std::move(handler));
  return *this;
}
Builder& Builder::menu(MenuHook hook) {
  menu_ = std::move(hook);
  return *this;
}
Builder& Builder::enable_default_menu(bool enabled) {
  enable_default_menu_ = enabled;
  return *this;
}
Builder& Builder::on_window_event(WindowEventHandler handler) {
  window_event_handlers_.push_back(std::move(handler));
  return *this;
}
Builder& Builder::on_webview_event(WebviewEventHandler handler) {
  webview_event_handlers_.push_back(std::move(handler));
  return *this;
}

std::expected<App, Error> Builder::build(Context context, facility::Facility& facility) && {
  // The default application menu, unless the application brings its own.
  if (!menu_ && enable_default_menu_) menu_ = MenuHook(default_app_menu);

  // The manager, from the builder and the context.
  auto manager = std::make_shared<AppManager>();
  (void)manager->plugins().replace(std::move(plugins_));  // a new manager holds none to hand back
  manager->invoke_handler = std::move(invoke_handler_);
  manager->webview_manager.os_name = std::move(os_name_);
  manager->webview_manager.invoke_key = std::move(invoke_key_);
  manager->webview_manager.invoke_initialization_script = std::move(invoke_initialization_script_);
  for (auto& [scheme, handler] : uri_scheme_protocols_) manager->register_uri_scheme_protocol(scheme, handler);
  manager->state = std::move(state_);
  manager->window_event_handlers = std::move(window_event_handlers_);
  manager->webview_event_handlers = std::move(webview_event_handlers_);
  manager->config = std::move(context.config);
  manager->assets = std::move(context.assets);
  manager->default_window_icon = std::move(context.default_window_icon);
  manager->package_info = std::move(context.package_info);
  manager->pattern = std::move(context.pattern);
  manager->runtime_authority = std::move(context.runtime_authority);
  manager->plugin_global_api_scripts = std::move(context.plugin_global_api_scripts);

  // The application's name and version, for automation sessions, before any web view exists.
  const auto& package = manager->package_info;
  facility.set_application_info(facility::ApplicationInfo{
      package.name, package.version.major, package.version.minor, package.version.patch});

  // The native runtime.
  auto runtime = runtime::NativeRuntime::create(facility);
  if (!runtime) return std::unexpected(Error(runtime.error()));

  // The application.
  App app(std::move(*runtime), std::move(setup_), manager);
  const auto& handle = app.handle();

  // The menus: native activations come back through the loop as menu events.
  menu::install_menu_manager(handle);

  // The application menu.
  if (menu_) {
    if (auto installed = (*menu_)(handle); !installed) return std::unexpected(installed.error());
  }

  // The built-in command sets, each initialized as it is added.
  for (auto& plugin : builtin_command_plugins(manager->webview_manager.os_name)) {
    if (auto added = handle.plugin(std::move(plugin)); !added) return std::unexpected(added.error());
  }

  // Shared state: the process environment, the scopes, the channel data queue.
  manager->state->set(Env::current());
  manager->state->set(Scopes{});
  manager->state->emplace<ChannelDataQueue>();

  // The channel plugin, after the shared state it uses.
  if (auto added = handle.plugin(channel_plugin()); !added) return std::unexpected(added.error());

  // Every plugin again, in store order; set-up hooks do not run twice.
  if (auto done = manager->plugins().initialize_all(handle, manager->config.plugins); !done) {
    return std::unexpected(done.error());
  }
  return app;
}

}  // namespace veyra
