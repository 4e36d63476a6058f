#pragma once
// The seam between the system and a native toolkit. Everything the system
// decides lives above it; a facility only does what the toolkit does.

#include "veyra/config/window_styles.hpp"
#include "veyra/core/dpi.hpp"
#include "veyra/facility/event_loop.hpp"
#include "veyra/facility/menu.hpp"
#include "veyra/facility/native_monitor.hpp"
#include "veyra/facility/native_webview.hpp"
#include "veyra/facility/native_window.hpp"

#include <array>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace veyra::facility {

using DataStoreId = std::array<std::uint8_t, 16>;

// The application as automation clients (WebDriver) see it: the product's name,
// matched against the session's browserName, and its version.
struct ApplicationInfo {
  std::string name;
  std::uint64_t major = 0;
  std::uint64_t minor = 0;
  std::uint64_t patch = 0;
  friend bool operator==(const ApplicationInfo&, const ApplicationInfo&) = default;
};

class Facility {
 public:
  virtual ~Facility() = default;

  // main thread.
  virtual EventLoop& event_loop() = 0;

  // any thread. The platform's name as page scripts see it ("macos", "linux").
  virtual std::string_view os_name() const = 0;

  // main thread. The web view engine's version, or nothing when no engine is there.
  virtual std::optional<std::string> webview_version() = 0;

  // main thread. Application-wide operations.
  // Names the application to automation sessions; given before any web view exists.
  virtual void set_application_info(ApplicationInfo info) = 0;
  virtual void hide_application() = 0;
  virtual void show_application() = 0;
  virtual void set_dock_visibility(bool visible) = 0;
  // Sets (or, with nothing, clears) the application-wide appearance.
  virtual void set_application_theme(std::optional<config::Theme> theme) = 0;
  // The pointer position in physical pixels, or nothing when it cannot be read.
  virtual std::optional<PhysicalPosition<double>> cursor_position() = 0;

  // main thread. Menus. The one process-wide handler of menu signals, and the
  // application menu (none removes it).
  virtual void set_menu_handler(MenuHandler handler) = 0;
  virtual void set_application_menu(std::optional<MenuDescription> menu) = 0;

  // main thread. Windows. The error is the toolkit's message.
  virtual std::expected<std::unique_ptr<Window>, std::string> create_window(const WindowAttributes& attributes) = 0;

  // main thread. Monitors, in the desktop's order.
  virtual std::vector<NativeMonitor> monitors() = 0;
  virtual std::optional<NativeMonitor> primary_monitor() = 0;

  // main thread. Web views.
  virtual std::shared_ptr<BrowsingContext> create_browsing_context(const BrowsingContextOptions& options) = 0;
  // Builds a web view inside `window`. The error is the engine's message.
  virtual std::expected<std::unique_ptr<Webview>, std::string> create_webview(Window& window,
                                                                              WebviewDescription description) = 0;
  // The user's downloads directory, if the platform knows one.
  virtual std::optional<std::filesystem::path> downloads_directory() = 0;

  // main thread. Web data stores. The callbacks run later on the main thread.
  virtual void fetch_data_store_identifiers(std::move_only_function<void(std::vector<DataStoreId>)> done) = 0;
  // `done` receives true on success.
  virtual void remove_data_store(const DataStoreId& id, std::move_only_function<void(bool)> done) = 0;
};

}  // namespace veyra::facility
