#pragma once
// The application builder: collects the application's hooks and defaults;
// build() turns it and the compiled-in context into an App.

#include "veyra/app/app.hpp"
#include "veyra/app/app_manager.hpp"
#include "veyra/app/context.hpp"
#include "veyra/app/app_error.hpp"
#include "veyra/facility/facility.hpp"

#include <expected>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace veyra {

// Builds and installs the application menu. The default one builds the
// platform's standard application menu.
using MenuHook = std::move_only_function<std::expected<void, Error>(const AppHandle&)>;

class Builder {
 public:
  // main thread. The defaults: a fresh invoke key (the program stops if the
  // entropy source fails) and the invoke script rendered for `os_name`.
  explicit Builder(std::string_view os_name);

  Builder& setup(SetupHook hook);
  Builder& invoke_handler(InvokeHandler handler);
  Builder& plugin(std::unique_ptr<Plugin> plugin);
  Builder& register_uri_scheme_protocol(std::string scheme, UriSchemeProtocolHandler handler);
  template <typename T>
  Builder& manage(T value) {
    state_->set(std::move(value));
    return *this;
  }
  Builder& menu(MenuHook hook);
  Builder& enable_default_menu(bool enabled);
  Builder& on_window_event(WindowEventHandler handler);
  Builder& on_webview_event(WebviewEventHandler handler);

  const std::string& invoke_key() const { return invoke_key_; }
  const std::string& invoke_initialization_script() const { return invoke_initialization_script_; }

  // main thread. Consumes the builder. `facility` must outlive the App.
  std::expected<App, Error> build(Context context, facility::Facility& facility) &&;

 private:
  InvokeHandler invoke_handler_ = [](Invoke&) { return false; };
  std::string os_name_;
  std::string invoke_key_;
  std::string invoke_initialization_script_;
  SetupHook setup_ = [](App&) -> std::expected<void, Error> { return {}; };
  PluginStore plugins_;
  std::map<std::string, UriSchemeProtocolHandler> uri_scheme_protocols_;
  std::shared_ptr<StateManager> state_ = std::make_shared<StateManager>();
  std::optional<MenuHook> menu_;
  bool enable_default_menu_ = true;
  std::vector<WindowEventHandler> window_event_handlers_;
  std::vector<WebviewEventHandler> webview_event_handlers_;
};

// The invoke key: 16 bytes from the entropy source, Z85-encoded (20 characters).
std::string generate_invoke_key();

}  // namespace veyra
