#pragma once
// The host-side web view: a cheap handle with its label, its window's label,
// its resources and the runtime's dispatcher through which it reaches its
// native web view.

#include "veyra/app/app_handle.hpp"
#include "veyra/app/resource_table.hpp"
#include "veyra/runtime/webview_dispatcher.hpp"

#include <memory>
#include <string>

namespace veyra {

class Webview {
 public:
  Webview(AppHandle app, std::string label, std::string window_label, runtime::NativeWebviewDispatcher dispatcher)
      : app_(std::move(app)),
        label_(std::move(label)),
        window_label_(std::move(window_label)),
        dispatcher_(std::move(dispatcher)),
        resources_(std::make_shared<ResourceTable>()) {}

  // any thread, for everything below.
  const std::string& label() const { return label_; }
  const std::string& window_label() const { return window_label_; }
  const AppHandle& app_handle() const { return app_; }
  const runtime::NativeWebviewDispatcher& dispatcher() const { return dispatcher_; }
  ResourceTable& resources() const { return *resources_; }

 private:
  AppHandle app_;
  std::string label_;
  std::string window_label_;
  runtime::NativeWebviewDispatcher dispatcher_;
  std::shared_ptr<ResourceTable> resources_;
};

}  // namespace veyra
