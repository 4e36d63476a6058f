#pragma once
// The host-side web view: a cheap handle with its label, its window's label and
// its resources.

#include "veyra/app/app_handle.hpp"
#include "veyra/app/resource_table.hpp"

#include <memory>
#include <string>

namespace veyra {

class Webview {
 public:
  Webview(AppHandle app, std::string label, std::string window_label)
      : app_(std::move(app)),
        label_(std::move(label)),
        window_label_(std::move(window_label)),
        resources_(std::make_shared<ResourceTable>()) {}

  const std::string& label() const { return label_; }
  const std::string& window_label() const { return window_label_; }
  const AppHandle& app_handle() const { return app_; }
  ResourceTable& resources() const { return *resources_; }

 private:
  AppHandle app_;
  std::string label_;
  std::string window_label_;
  std::shared_ptr<ResourceTable> resources_;
};

}  // namespace veyra
