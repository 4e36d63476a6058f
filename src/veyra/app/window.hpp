#pragma once
// The host-side window: a cheap handle with its label and resources.

#include "veyra/app/app_handle.hpp"
#include "veyra/app/resource_table.hpp"

#include <memory>
#include <string>

namespace veyra {

class Window {
 public:
  Window(AppHandle app, std::string label)
      : app_(std::move(app)), label_(std::move(label)), resources_(std::make_shared<ResourceTable>()) {}

  const std::string& label() const { return label_; }
  const AppHandle& app_handle() const { return app_; }
  ResourceTable& resources() const { return *resources_; }

 private:
  AppHandle app_;
  std::string label_;
  std::shared_ptr<ResourceTable> resources_;
};

}  // namespace veyra
