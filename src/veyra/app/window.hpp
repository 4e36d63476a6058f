#pragma once
// The host-side window: a cheap handle with its label, its resources and the
// runtime's dispatcher through which it reaches its native window.

#include "veyra/app/app_handle.hpp"
#include "veyra/app/resource_table.hpp"
#include "veyra/runtime/window_dispatcher.hpp"

#include <any>
#include <memory>
#include <string>
#include <vector>

namespace veyra {

class Webview;

// A window's menu: the menu it shows, and whether that is the application's.
// Kept, and guarded, by the menu layer.
struct WindowMenuSlot {
  std::any menu;
  bool app_wide = false;
};

class Window {
 public:
  Window(AppHandle app, std::string label, runtime::NativeWindowDispatcher dispatcher)
      : app_(std::move(app)),
        label_(std::move(label)),
        dispatcher_(std::move(dispatcher)),
        resources_(std::make_shared<ResourceTable>()) {}

  // any thread, for everything below.
  const std::string& label() const { return label_; }
  const AppHandle& app_handle() const { return app_; }
  const runtime::NativeWindowDispatcher& dispatcher() const { return dispatcher_; }
  ResourceTable& resources() const { return *resources_; }
  WindowMenuSlot& menu_slot() const { return *menu_slot_; }

  // Every registered web view that lives in this window.
  std::vector<Webview> webviews() const;
  // Whether every web view of this window carries the window's own label; a
  // window with no web views counts as one.
  bool is_webview_window() const;

 private:
  AppHandle app_;
  std::string label_;
  runtime::NativeWindowDispatcher dispatcher_;
  std::shared_ptr<ResourceTable> resources_;
  std::shared_ptr<WindowMenuSlot> menu_slot_ = std::make_shared<WindowMenuSlot>();
};

}  // namespace veyra
