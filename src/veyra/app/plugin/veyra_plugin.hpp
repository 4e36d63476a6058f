/*
 * Defines a plugin whose behaviour is a set of stored callables, and the builder that sets them.
 * The Plugin overrides mostly forward to a callable, and harmless defaults let them do so without
 * testing for an unset hook. Hooks that run at most once are optionals instead, emptied when used.
 * The builder owns the plugin until it is built, after which the plugin's owner drives it through
 * the Plugin interface.
 */
#pragma once
// The plugin made by the plugin builder: every hook is a field with a default.

#include "veyra/app/app_handle.hpp"
#include "veyra/app/plugin/plugin.hpp"
#include "veyra/app/plugin/uri_scheme.hpp"

#include <boost/json/value.hpp>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace veyra {

// What a plugin's set-up hook receives besides the application handle.
struct PluginApi {
  AppHandle app;
  std::string name;
  // Shared and const: copies of PluginApi refer to the same settings value, which none can change
  // through it.
  std::shared_ptr<const boost::json::value> settings;
};

using InvokeHandler = std::function<bool(Invoke&)>;
using PluginSetup = std::move_only_function<std::expected<void, Error>(const AppHandle&, const PluginApi&)>;
// Checks a plugin's JSON settings; the error is the reader's message.
using PluginSettingsReader = std::function<std::expected<void, std::string>(const boost::json::value&)>;

// Created only through PluginBuilder, its friend, as the constructor is private. The hooks have no
// lock of their own, so calls from several threads need outside synchronization, such as the
// registry's mutex; commands run without that mutex, so an invoke handler must guard what it
// shares.
class VeyraPlugin final : public Plugin {
 public:
  ~VeyraPlugin() override;

  std::string_view name() const override { return name_; }
  std::expected<void, Error> initialize(const AppHandle& app, const boost::json::value& settings) override;
  std::optional<std::string> initialization_script() const override;
  std::optional<InitializationScript> initialization_script_2() const override { return js_init_script_; }
  void window_created(const Window& window) override { on_window_ready_(window); }
  void webview_created(const Webview& webview) override { on_webview_ready_(webview); }
  bool on_navigation(const Webview& webview, std::string_view url) override { return on_navigation_(webview, url); }
  void on_page_load(const Webview& webview, const PageLoadPayload& payload) override {
    on_page_load_(webview, payload);
  }
  void on_event(const AppHandle& app, const RunEvent& event) override { on_event_(app, event); }
  bool extend_api(Invoke& invoke) override { return invoke_handler_(invoke); }

  // Empty until initialize is first called, and set from then on even if that call failed.
  const std::optional<AppHandle>& app() const { return app_; }

 private:
  friend class PluginBuilder;
  explicit VeyraPlugin(std::string name) : name_(std::move(name)) {}

  // Declared first and therefore destroyed last, after the hooks below.
  std::optional<AppHandle> app_;
  std::string name_;
  // By default no command is recognized, which false reports to the caller.
  InvokeHandler invoke_handler_ = [](Invoke&) { return false; };
  // Emptied before the hook is called, so a failed set-up is not tried again.
  std::optional<PluginSetup> setup_;
  // Left empty when the builder sets no reader; initialize then accepts only null.
  PluginSettingsReader settings_reader_;
  std::optional<InitializationScript> js_init_script_;
  // Allows by default: the store stops at the first false, so a plugin with no opinion must answer
  // true.
  std::function<bool(const Webview&, std::string_view)> on_navigation_ = [](const Webview&, std::string_view) {
    return true;
  };
  std::function<void(const Webview&, const PageLoadPayload&)> on_page_load_ = [](const Webview&,
                                                                                 const PageLoadPayload&) {};
  std::function<void(const Window&)> on_window_ready_ = [](const Window&) {};
  std::function<void(const Webview&)> on_webview_ready_ = [](const Webview&) {};
  std::function<void(const AppHandle&, const RunEvent&)> on_event_ = [](const AppHandle&, const RunEvent&) {};
  // Moved out and run by the destructor; needs app_ to be set.
  std::optional<std::move_only_function<void(const AppHandle&)>> on_drop_;
  // Keyed by scheme, so there is one handler for each; initialize registers them in key order.
  std::map<std::string, UriSchemeProtocolHandler> uri_scheme_protocols_;
};

// The error of try_build: a reserved name.
struct PluginBuilderError {
  // The refused name, copied because the plugin itself stays with the builder.
  std::string name;
  std::string text() const;
};

// Each setter returns the builder for chaining, and a repeated call overwrites the earlier value.
// Building takes the plugin out, so one builder yields one plugin.
class PluginBuilder {
 public:
  explicit PluginBuilder(std::string name);

  PluginBuilder& invoke_handler(InvokeHandler handler);
  PluginBuilder& setup(PluginSetup hook);
  // How the plugin reads its settings; plugins without settings accept only null.
  PluginBuilder& settings_reader(PluginSettingsReader reader);
  // Runs in the main frame only unless false is passed.
  PluginBuilder& js_init_script(std::string script, bool for_main_frame_only = true);
  PluginBuilder& on_navigation(std::function<bool(const Webview&, std::string_view)> hook);
  PluginBuilder& on_page_load(std::function<void(const Webview&, const PageLoadPayload&)> hook);
  PluginBuilder& on_window_ready(std::function<void(const Window&)> hook);
  PluginBuilder& on_webview_ready(std::function<void(const Webview&)> hook);
  PluginBuilder& on_event(std::function<void(const AppHandle&, const RunEvent&)> hook);
  PluginBuilder& on_drop(std::move_only_function<void(const AppHandle&)> hook);
  PluginBuilder& register_uri_scheme_protocol(std::string scheme, UriSchemeProtocolHandler handler);

  // "veyra" and "core" (exactly) are reserved.
  std::expected<std::unique_ptr<VeyraPlugin>, PluginBuilderError> try_build();
  // As try_build, stopping the program on a reserved name.
  std::unique_ptr<VeyraPlugin> build();

 private:
  // Null after a successful build; the setters dereference it unchecked.
  std::unique_ptr<VeyraPlugin> plugin_;
};

}  // namespace veyra
