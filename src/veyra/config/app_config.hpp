/*
 * Plain value records without parsing or validation of their own. Equality is defaulted, so a new
 * field joins the comparison by itself and its type must support ==.
 */
#pragma once
// Application-wide settings: the windows created at start-up, security and
// the tray icon.

#include "veyra/config/security_config.hpp"
#include "veyra/config/window_config.hpp"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace veyra::config {

struct TrayIconConfig {
  std::optional<std::string> id{};
  std::filesystem::path icon_path{};
  bool icon_as_template = false;
  bool show_menu_on_left_click = true;
  std::optional<std::string> title{};
  std::optional<std::string> tooltip{};

  friend bool operator==(const TrayIconConfig&, const TrayIconConfig&) = default;
};

struct AppConfig {
  std::vector<WindowConfig> windows{};
  SecurityConfig security{};
  // Empty means no tray icon is configured, which differs from a TrayIconConfig left at its
  // defaults.
  std::optional<TrayIconConfig> tray_icon{};
  bool macos_private_api = false;
  bool with_global_api = false;

  friend bool operator==(const AppConfig&, const AppConfig&) = default;
};

}  // namespace veyra::config
