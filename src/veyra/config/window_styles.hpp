#pragma once
// Small named settings of a window and its web view: theme, title bar style,
// scroll bar style and background throttling, with their text and JSON forms.

#include "veyra/config/config_error.hpp"

#include <boost/json/value.hpp>

#include <cstdint>
#include <expected>
#include <string_view>

namespace veyra::config {

enum class Theme : std::uint8_t { Light, Dark };

// "light" or "dark".
std::string_view to_text(Theme theme);
// "dark" in any case is Dark; every other text is Light.
Theme theme_from_text(std::string_view text);
// A JSON text read by theme_from_text; any other JSON type is an error.
std::expected<Theme, ConfigError> read_theme(const boost::json::value& v);
boost::json::value to_json(Theme theme);

enum class TitleBarStyle : std::uint8_t { Visible, Transparent, Overlay };

// "visible", "transparent" or "overlay".
std::string_view to_text(TitleBarStyle style);
// "overlay" and "transparent" in any case; every other text is Visible.
TitleBarStyle title_bar_style_from_text(std::string_view text);
std::expected<TitleBarStyle, ConfigError> read_title_bar_style(const boost::json::value& v);
boost::json::value to_json(TitleBarStyle style);

enum class ScrollBarStyle : std::uint8_t { Default, FluentOverlay };

// "default" or "fluentOverlay"; reading compares exactly.
std::string_view to_text(ScrollBarStyle style);
std::expected<ScrollBarStyle, ConfigError> read_scroll_bar_style(const boost::json::value& v);
boost::json::value to_json(ScrollBarStyle style);

enum class BackgroundThrottlingPolicy : std::uint8_t { Disabled, Suspend, Throttle };

// "disabled", "suspend" or "throttle"; reading compares exactly.
std::string_view to_text(BackgroundThrottlingPolicy policy);
std::expected<BackgroundThrottlingPolicy, ConfigError> read_background_throttling(const boost::json::value& v);
boost::json::value to_json(BackgroundThrottlingPolicy policy);

}  // namespace veyra::config
