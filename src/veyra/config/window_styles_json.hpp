#pragma once
// The JSON forms of the small named settings of window_styles.hpp.

#include "veyra/config/config_error.hpp"
#include "veyra/config/window_styles.hpp"

#include <boost/json/value.hpp>

#include <expected>

namespace veyra::config {

// A JSON text read by theme_from_text; any other JSON type is an error.
std::expected<Theme, ConfigError> read_theme(const boost::json::value& v);
boost::json::value to_json(Theme theme);

std::expected<TitleBarStyle, ConfigError> read_title_bar_style(const boost::json::value& v);
boost::json::value to_json(TitleBarStyle style);

std::expected<ScrollBarStyle, ConfigError> read_scroll_bar_style(const boost::json::value& v);
boost::json::value to_json(ScrollBarStyle style);

std::expected<BackgroundThrottlingPolicy, ConfigError> read_background_throttling(const boost::json::value& v);
boost::json::value to_json(BackgroundThrottlingPolicy policy);

}  // namespace veyra::config
