#include "veyra/app/configured_windows.hpp"

#include "veyra/app/app_manager.hpp"
#include "veyra/core/log.hpp"

namespace veyra {

std::expected<void, Error> create_configured_window(const AppHandle& app, const config::WindowConfig& config) {
  auto& manager = app.manager();
  {
    std::lock_guard lock(manager.windows_mutex);
    if (manager.windows.contains(config.label)) {
      return std::unexpected(Error(ErrorKind::WindowLabelAlreadyExists, {config.label}));
    }
  }
  // The native window and its web view are created through the runtime's
  // window builders, which the window layer provides.
  log::debug("veyra::app", "window `{}` configured; native creation comes with the window layer", config.label);
  return {};
}

}  // namespace veyra
