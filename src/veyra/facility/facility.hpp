#pragma once
// The seam between the system and a native toolkit. Everything the system
// decides lives above it; a facility only does what the toolkit does.
// Windows, monitors and web views join this interface with the window layer.

#include "veyra/core/dpi.hpp"
#include "veyra/facility/event_loop.hpp"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace veyra::facility {

using DataStoreId = std::array<std::uint8_t, 16>;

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
  virtual void hide_application() = 0;
  virtual void show_application() = 0;
  virtual void set_dock_visibility(bool visible) = 0;
  // Sets (or, with nothing, clears) the application-wide appearance.
  virtual void set_application_theme(std::optional<NativeTheme> theme) = 0;
  // The pointer position in physical pixels, or nothing when it cannot be read.
  virtual std::optional<PhysicalPosition<double>> cursor_position() = 0;

  // main thread. Drops a native window; the toolkit then reports it destroyed.
  virtual void destroy_window(NativeWindowId window) = 0;

  // main thread. Web data stores. The callbacks run later on the main thread.
  virtual void fetch_data_store_identifiers(std::move_only_function<void(std::vector<DataStoreId>)> done) = 0;
  // `done` receives true on success.
  virtual void remove_data_store(const DataStoreId& id, std::move_only_function<void(bool)> done) = 0;
};

}  // namespace veyra::facility
