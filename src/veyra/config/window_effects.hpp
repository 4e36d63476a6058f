#pragma once
// Visual effects behind a window's content: the effect names, their state and
// the effects record with its JSON forms.

#include "veyra/config/color.hpp"
#include "veyra/config/config_error.hpp"

#include <boost/json/value.hpp>

#include <cstdint>
#include <expected>
#include <optional>
#include <string_view>
#include <vector>

namespace veyra::config {

enum class WindowEffect : std::uint8_t {
  AppearanceBased,
  Light,
  Dark,
  MediumLight,
  UltraDark,
  Titlebar,
  Selection,
  Menu,
  Popover,
  Sidebar,
  HeaderView,
  Sheet,
  WindowBackground,
  HudWindow,
  FullScreenUi,
  Tooltip,
  ContentBackground,
  UnderWindowBackground,
  UnderPageBackground,
  Mica,
  MicaDark,
  MicaLight,
  Tabbed,
  TabbedDark,
  TabbedLight,
  Blur,
  Acrylic,
};

// The JSON name ("appearanceBased", "hudWindow", "fullScreenUI", ...).
std::string_view to_text(WindowEffect effect);
std::expected<WindowEffect, ConfigError> read_window_effect(const boost::json::value& v);

enum class WindowEffectState : std::uint8_t { FollowsWindowActiveState, Active, Inactive };

// "followsWindowActiveState", "active" or "inactive".
std::string_view to_text(WindowEffectState state);
std::expected<WindowEffectState, ConfigError> read_window_effect_state(const boost::json::value& v);

struct WindowEffectsConfig {
  std::vector<WindowEffect> effects{};
  std::optional<WindowEffectState> state{};
  std::optional<double> radius{};
  std::optional<Color> color{};

  friend bool operator==(const WindowEffectsConfig&, const WindowEffectsConfig&) = default;
};

// An object with "effects" (required), "state", "radius" and "color", or an
// array of exactly those four values in order (null for an absent one).
std::expected<WindowEffectsConfig, ConfigError> read_window_effects(const boost::json::value& v);
// The object form; absent fields are null.
boost::json::value to_json(const WindowEffectsConfig& config);

}  // namespace veyra::config
