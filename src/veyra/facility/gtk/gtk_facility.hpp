#pragma once
// The real Linux facility: GTK 3 windows and WebKitGTK 4.1 web views on X11.

#include "veyra/facility/facility.hpp"
#include "veyra/facility/gtk/gtk_appearance.hpp"
#include "veyra/facility/gtk/gtk_application_instance.hpp"
#include "veyra/facility/gtk/gtk_automation.hpp"
#include "veyra/facility/gtk/gtk_event_loop.hpp"
#include "veyra/facility/gtk/gtk_menu.hpp"
#include "veyra/facility/gtk/gtk_hidden_windows.hpp"

#include <expected>
#include <filesystem>
#include <memory>
#include <string>

namespace veyra::facility::gtk {

class GtkDataStores;

class GtkFacility final : public Facility {
 public:
  // main thread. Names the program after `app_identifier` and opens the
  // display (gtk_init). The identifier also names the application's own data
  // and cache directories (XDG), which hold the default web data store. The
  // error says why the display could not be opened.
  static std::expected<std::unique_ptr<GtkFacility>, std::string> create(std::string app_identifier);
  ~GtkFacility() override;

  // main thread, once, before any web view exists. Registers the application
  // on the session bus (see ApplicationInstance). As the primary instance, each
  // later start is reported to the loop as Reopened. The error is a start-up
  // failure.
  std::expected<InstanceRole, std::string> claim_instance(bool unique);

  EventLoop& event_loop() override { return loop_; }
  std::string_view os_name() const override { return "linux"; }
  std::optional<std::string> webview_version() override;
  void set_application_info(ApplicationInfo info) override { automation_.set_application_info(std::move(info)); }
  // No application object on Linux: every shown toplevel window is hidden,
  // and showing brings back exactly those (see HiddenWindows).
  void hide_application() override;
  void show_application() override;
  void set_dock_visibility(bool) override {}
  void set_application_theme(std::optional<config::Theme> theme) override;
  std::optional<PhysicalPosition<double>> cursor_position() override;
  void set_menu_handler(MenuHandler handler) override { menus_.set_handler(std::move(handler)); }
  void set_application_menu(std::optional<MenuDescription> menu) override;
  std::expected<std::unique_ptr<Window>, std::string> create_window(const WindowAttributes& attributes) override;
  std::vector<NativeMonitor> monitors() override;
  std::optional<NativeMonitor> primary_monitor() override;
  std::shared_ptr<BrowsingContext> create_browsing_context(const BrowsingContextOptions& options) override;
  std::expected<std::unique_ptr<Webview>, std::string> create_webview(Window& window,
                                                                      WebviewDescription description) override;
  std::optional<std::filesystem::path> downloads_directory() override;
  void fetch_data_store_identifiers(std::move_only_function<void(std::vector<DataStoreId>)> done) override;
  void remove_data_store(const DataStoreId& id, std::move_only_function<void(bool)> done) override;

  GtkEventLoop& loop() { return loop_; }
  // The default store's directories.
  const std::filesystem::path& data_directory() const { return data_dir_; }
  const std::filesystem::path& cache_directory() const { return cache_dir_; }
  // Tests only: browsing contexts created afterwards accept any TLS certificate.
  void ignore_tls_errors_for_tests() { ignore_tls_errors_ = true; }

 private:
  explicit GtkFacility(std::string app_identifier);

  GtkEventLoop loop_;
  GtkMenus menus_{loop_};
  GtkAutomation automation_;
  HiddenWindows hidden_windows_;
  std::unique_ptr<ApplicationInstance> instance_;
  std::string identifier_;
  std::filesystem::path data_dir_;
  std::filesystem::path cache_dir_;
  std::unique_ptr<GtkDataStores> stores_;  // under <data dir>/stores
  GtkAppearance appearance_;
  bool ignore_tls_errors_ = false;
};

}  // namespace veyra::facility::gtk
