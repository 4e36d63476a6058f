#pragma once
// Creating a configured window together with its web view at set-up.

#include "veyra/app/app_handle.hpp"
#include "veyra/app/app_error.hpp"
#include "veyra/config/window_config.hpp"

#include <expected>

namespace veyra {

// any thread. Creates the window that `config` describes and the web view,
// prepared like every other, that fills it; both are recorded on success.
std::expected<void, Error> create_configured_window(const AppHandle& app, const config::WindowConfig& config);

}  // namespace veyra
