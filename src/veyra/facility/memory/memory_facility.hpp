#pragma once
// The in-memory facility: a deterministic stand-in for the native toolkit that
// models the desktop the product targets (the OS name is "macos"): monitors
// given as display bounds, frame and visible frame with a scale factor, the key
// window, sheets. Tests act as the user and as the page through it and read
// back everything the system asked of it.

#include "veyra/facility/facility.hpp"
#include "veyra/facility/memory/memory_desktop.hpp"
#include "veyra/facility/memory/memory_event_loop.hpp"

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace veyra::facility::memory {

class MemoryFacility final : public Facility {
 public:
  MemoryFacility();
  // Drops the work still queued, so that nothing it holds outlives the desktop.
  ~MemoryFacility() override;

  // Facility
  EventLoop& event_loop() override { return desktop_->loop; }
  std::string_view os_name() const override { return "macos"; }
  std::optional<std::string> webview_version() override { return webview_version_; }
  void set_application_info(ApplicationInfo info) override { application_info_ = std::move(info); }
  // Hides every shown window; showing brings back exactly those still open.
  void hide_application() override;
  void show_application() override;
  void set_dock_visibility(bool visible) override { dock_visible_ = visible; }
  void set_application_theme(std::optional<config::Theme> theme) override {
    desktop_->change_themes([&] { desktop_->application_theme = theme; });
  }
  std::optional<PhysicalPosition<double>> cursor_position() override { return cursor_; }
  void set_menu_handler(MenuHandler handler) override { desktop_->menu_handler = std::move(handler); }
  void set_application_menu(std::optional<MenuDescription> menu) override { desktop_->main_menu = std::move(menu); }
  std::expected<std::unique_ptr<Window>, std::string> create_window(const WindowAttributes& attributes) override;
  std::vector<NativeMonitor> monitors() override { return desktop_->monitors; }
  std::optional<NativeMonitor> primary_monitor() override;
  std::shared_ptr<BrowsingContext> create_browsing_context(const BrowsingContextOptions& options) override;
  std::expected<std::unique_ptr<Webview>, std::string> create_webview(Window& window,
                                                                      WebviewDescription description) override;
  std::optional<std::filesystem::path> downloads_directory() override { return downloads_; }
  void fetch_data_store_identifiers(std::move_only_function<void(std::vector<DataStoreId>)> done) override;
  void remove_data_store(const DataStoreId& id, std::move_only_function<void(bool)> done) override;

  // The desktop. By default one monitor, "Built-in Retina Display": 1512 × 982
  // points at scale 2 with a 25-point menu bar, so its work area is (0, 50)
  // 3024 × 1914 physical.
  MemoryEventLoop& loop() { return desktop_->loop; }
  void set_monitors(std::vector<NativeMonitor> monitors, std::size_t primary = 0);
  void set_webview_version(std::optional<std::string> version) { webview_version_ = std::move(version); }
  void set_cursor_position(std::optional<PhysicalPosition<double>> position) { cursor_ = position; }
  void set_downloads_directory(std::optional<std::filesystem::path> dir) { downloads_ = std::move(dir); }
  void fail_next_window(std::string message) { desktop_->fail_next_window = std::move(message); }
  void fail_next_webview(std::string message) { desktop_->fail_next_webview = std::move(message); }
  const std::optional<ApplicationInfo>& application_info() const { return application_info_; }
  bool application_hidden() const { return application_hidden_; }
  bool dock_visible() const { return dock_visible_; }
  std::optional<config::Theme> application_theme() const { return desktop_->application_theme; }
  std::set<DataStoreId>& data_stores() { return data_stores_; }
  // Browsing contexts still held by someone.
  std::size_t live_browsing_contexts() const;

  // Reading back (main thread). Nothing for a window that is gone; web views
  // stay readable after they are closed.
  const WindowState* window(NativeWindowId id) const;
  bool window_alive(NativeWindowId id) const { return window(id) != nullptr; }
  std::optional<NativeWindowId> key_window() const { return desktop_->key_window; }
  WebviewState* webview(NativeWebviewId id) const;
  // Every web view ever built, in creation order.
  std::vector<NativeWebviewId> webviews() const;

  // The user's side (main thread). Events reach the loop on a later turn.
  void press_close_button(NativeWindowId window);
  void resize(NativeWindowId window, LogicalSize<double> size);
  void move(NativeWindowId window, LogicalPosition<double> position);
  void click_into(NativeWindowId window);  // makes it the key window
  void change_scale_factor(NativeWindowId window, double scale_factor);
  void change_system_theme(config::Theme theme);

  // Menus as AppKit shows them (main thread): the main menu, and the user
  // choosing an item (by its key in the last description shown) or typing a
  // key equivalent. Plain, check and icon items report on a later turn;
  // predefined items act as AppKit does (Close Window closes the key window,
  // Quit asks the application) and report nothing else.
  const std::optional<MenuDescription>& main_menu() const { return desktop_->main_menu; }
  // False when no shown menu holds an enabled object with that key.
  bool choose_menu_item(MenuObjectKey key);
  // The main menu answers a key equivalent (AppKit modifier mask); false when
  // no enabled item has it.
  bool press_key_equivalent(char32_t character, std::uint8_t mask);

  // The page's side (main thread): the engine calls the web view's callbacks.
  bool navigate(NativeWebviewId webview, std::string_view url);
  NewWindowDecision open_new_window(NativeWebviewId webview, std::string_view url,
                                    const NewWindowFeatures& features = {});
  std::optional<std::filesystem::path> start_download(NativeWebviewId webview, std::string_view url,
                                                      std::string_view suggested_name);
  void finish_download(NativeWebviewId webview, std::string_view url, std::optional<std::filesystem::path> path,
                       bool success);
  void load(NativeWebviewId webview, LoadEvent event, std::string_view url);
  // A main-frame load fails; the answer is the callback's (false without one).
  bool fail_load(NativeWebviewId webview, const LoadFailed& failure);
  // The network monitor reports the network reachable: every live web view hears it.
  void report_network_available();
  void change_title(NativeWebviewId webview, std::string_view title);
  void terminate_content_process(NativeWebviewId webview);
  void post_message(NativeWebviewId webview, std::string_view frame_url, std::optional<std::string> body,
                    bool main_frame = true);
  // Drags files over the view; without a drag handler the engine opens dropped files itself.
  bool drag(NativeWebviewId webview, const DragEvent& event);
  // Sends a request to a registered custom scheme; the exchange fills in when
  // answered. A body over the handler's limit is answered as the engine does.
  std::shared_ptr<SchemeExchange> send_scheme_request(NativeWebviewId webview, std::string_view scheme,
                                                      HttpRequest request);

 private:
  std::shared_ptr<Desktop> desktop_ = std::make_shared<Desktop>();
  std::optional<std::string> webview_version_ = std::string("memory-webview 1.0");
  std::optional<std::filesystem::path> downloads_;
  std::optional<ApplicationInfo> application_info_;
  bool application_hidden_ = false;
  std::vector<NativeWindowId> hidden_windows_;  // shown when the application was hidden
  bool dock_visible_ = true;
  std::optional<PhysicalPosition<double>> cursor_;
  std::set<DataStoreId> data_stores_;
};

}  // namespace veyra::facility::memory
