#pragma once
// The host-side web view: a cheap handle with its label, the window it lives
// in, its resources and the runtime's dispatcher through which it reaches its
// native web view. Clones share the window slot, so a reparent is seen by all.

#include "veyra/app/app_handle.hpp"
#include "veyra/app/app_error.hpp"
#include "veyra/app/bridge/call_order.hpp"
#include "veyra/app/resource_table.hpp"
#include "veyra/app/window.hpp"
#include "veyra/runtime/webview_dispatcher.hpp"

#include <expected>
#include <memory>
#include <mutex>
#include <string>

namespace veyra {

class Webview {
 public:
  Webview(AppHandle app, std::string label, Window window, runtime::NativeWebviewDispatcher dispatcher,
          bool use_https_scheme = false)
      : app_(std::move(app)),
        label_(std::move(label)),
        window_(std::make_shared<WindowSlot>(std::move(window))),
        dispatcher_(std::move(dispatcher)),
        resources_(std::make_shared<ResourceTable>()),
        calls_(std::make_shared<CallOrder>()),
        use_https_scheme_(use_https_scheme) {}

  // any thread, for everything below.
  const std::string& label() const { return label_; }
  const AppHandle& app_handle() const { return app_; }
  const runtime::NativeWebviewDispatcher& dispatcher() const { return dispatcher_; }
  ResourceTable& resources() const { return *resources_; }
  // loop thread. The order the page's calls are applied in.
  CallOrder& calls() const { return *calls_; }
  // Whether the page's own scripts were given "https" as the app's scheme.
  bool use_https_scheme() const { return use_https_scheme_; }

  // A clone of the window the web view lives in now.
  Window window() const;
  std::string window_label() const;

  // Moves the web view into `target`. Neither its current window nor the
  // target may be a webview window.
  std::expected<void, Error> reparent(const Window& target) const;

 private:
  struct WindowSlot {
    explicit WindowSlot(Window w) : window(std::move(w)) {}
    mutable std::mutex mutex;
    Window window;
  };

  AppHandle app_;
  std::string label_;
  std::shared_ptr<WindowSlot> window_;
  runtime::NativeWebviewDispatcher dispatcher_;
  std::shared_ptr<ResourceTable> resources_;
  std::shared_ptr<CallOrder> calls_;
  bool use_https_scheme_;
};

}  // namespace veyra
