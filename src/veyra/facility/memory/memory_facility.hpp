#pragma once
// The in-memory facility: a deterministic stand-in for the native toolkit that
// models the desktop the product targets (the OS name is "macos"). Tests act as
// the user through it and read back everything the system asked of it.

#include "veyra/facility/facility.hpp"
#include "veyra/facility/memory/memory_event_loop.hpp"

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace veyra::facility::memory {

class MemoryFacility final : public Facility {
 public:
  MemoryFacility() = default;

  // Facility
  EventLoop& event_loop() override { return loop_; }
  std::string_view os_name() const override { return "macos"; }
  std::optional<std::string> webview_version() override { return webview_version_; }
  void hide_application() override { application_hidden_ = true; }
  void show_application() override { application_hidden_ = false; }
  void set_dock_visibility(bool visible) override { dock_visible_ = visible; }
  void set_application_theme(std::optional<NativeTheme> theme) override { application_theme_ = theme; }
  std::optional<PhysicalPosition<double>> cursor_position() override { return cursor_; }
  void fetch_data_store_identifiers(std::move_only_function<void(std::vector<DataStoreId>)> done) override;
  void remove_data_store(const DataStoreId& id, std::move_only_function<void(bool)> done) override;
  void destroy_window(NativeWindowId window) override;

  // What tests drive and read back.
  MemoryEventLoop& loop() { return loop_; }
  void set_webview_version(std::optional<std::string> version) { webview_version_ = std::move(version); }
  void set_cursor_position(std::optional<PhysicalPosition<double>> position) { cursor_ = position; }
  bool application_hidden() const { return application_hidden_; }
  bool dock_visible() const { return dock_visible_; }
  std::optional<NativeTheme> application_theme() const { return application_theme_; }
  std::set<DataStoreId>& data_stores() { return data_stores_; }

  // main thread. A native window as the toolkit would open it (the window layer
  // creates them through the facility; tests may open bare ones).
  NativeWindowId open_window();
  bool window_alive(NativeWindowId window) const { return windows_.contains(window); }
  // main thread. The user presses the window's close button.
  void press_close_button(NativeWindowId window);

 private:
  MemoryEventLoop loop_;
  std::optional<std::string> webview_version_ = std::string("memory-webview 1.0");
  bool application_hidden_ = false;
  bool dock_visible_ = true;
  std::optional<NativeTheme> application_theme_;
  std::optional<PhysicalPosition<double>> cursor_;
  std::set<DataStoreId> data_stores_;
  std::set<NativeWindowId> windows_;
  NativeWindowId next_window_ = 1;
};

}  // namespace veyra::facility::memory
