#pragma once
// The plugin interface: every command set the page can call, and every hook into
// window, web view, navigation, page-load and run events, is a plugin.

#include "veyra/app/app_error.hpp"
#include "veyra/app/run_event.hpp"
#include "veyra/facility/native_webview.hpp"
#include "veyra/runtime/webview_attributes.hpp"

#include <boost/json/value.hpp>

#include <expected>
#include <optional>
#include <string>
#include <string_view>

namespace veyra {

class AppHandle;
class Window;
class Webview;
struct Invoke;

using facility::InitializationScript;
using runtime::PageLoadEvent;

struct PageLoadPayload {
  std::string url;
  PageLoadEvent event;
};

class Plugin {
 public:
  virtual ~Plugin() = default;

  virtual std::string_view name() const = 0;
  virtual std::expected<void, Error> initialize(const AppHandle& app, const boost::json::value& settings) = 0;
  virtual std::optional<std::string> initialization_script() const = 0;
  virtual std::optional<InitializationScript> initialization_script_2() const = 0;
  virtual void window_created(const Window& window) = 0;
  virtual void webview_created(const Webview& webview) = 0;
  virtual bool on_navigation(const Webview& webview, std::string_view url) = 0;
  virtual void on_page_load(const Webview& webview, const PageLoadPayload& payload) = 0;
  virtual void on_event(const AppHandle& app, const RunEvent& event) = 0;
  // Whether the plugin handled the invoke.
  virtual bool extend_api(Invoke& invoke) = 0;
};

}  // namespace veyra
