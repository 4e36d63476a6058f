#pragma once
// Creating windows: alone (build) or together with the web view that fills
// them (with_webview), from the application's description of the window.

#include "veyra/app/app_handle.hpp"
#include "veyra/app/app_error.hpp"
#include "veyra/app/label_registry.hpp"
#include "veyra/app/webview.hpp"
#include "veyra/app/webview_builder.hpp"
#include "veyra/app/window.hpp"
#include "veyra/config/window_config.hpp"
#include "veyra/runtime/pending_window.hpp"

#include <expected>
#include <string>

namespace veyra {

// A window and the one web view under its label.
struct WebviewWindow {
  Window window;
  Webview webview;
};

class WindowBuilder {
 public:
  // any thread. The builder a window configuration describes. A parent window
  // named by the configuration must exist ("window not found") and its native
  // handle must be readable.
  static std::expected<WindowBuilder, Error> from_config(const AppHandle& app, const config::WindowConfig& config);

  const std::string& label() const { return label_; }
  runtime::WindowBuilderWrapper& native() { return native_; }

  // any thread. Creates the window alone.
  std::expected<Window, Error> build() &&;
  // any thread. Creates the window and `webview` inside it, both recorded
  // before this returns.
  std::expected<WebviewWindow, Error> with_webview(WebviewBuilder webview) &&;

 private:
  WindowBuilder(AppHandle app, std::string label, runtime::WindowBuilderWrapper native)
      : app_(std::move(app)), label_(std::move(label)), native_(std::move(native)) {}

  // The label checked and claimed, the default icon given.
  std::expected<LabelRegistry<Window>::Reservation, Error> prepare_window();
  // Announces the window once it and its web view, if any, are recorded.
  void announce() const;

  AppHandle app_;
  std::string label_;
  runtime::WindowBuilderWrapper native_;
};

// After the runtime has built the window: records it under its label and runs
// the plugins' window-created hooks on the event-loop thread (at once when
// this is that thread).
Window attach_window(const AppHandle& app, runtime::DetachedWindow& detached,
                     LabelRegistry<Window>::Reservation label);

}  // namespace veyra
