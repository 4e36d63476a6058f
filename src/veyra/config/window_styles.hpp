#pragma once
// Small named settings of a window and its web view: theme, title bar style,
// scroll bar style and background throttling, with their text forms. Their
// JSON forms are in window_styles_json.hpp; this header stays free of JSON so
// that the facility seam can carry them.

#include <cstdint>
#include <string_view>

namespace veyra::config {

enum class Theme : std::uint8_t { Light, Dark };

// "light" or "dark".
std::string_view to_text(Theme theme);
// "dark" in any case is Dark; every other text is Light.
Theme theme_from_text(std::string_view text);

enum class TitleBarStyle : std::uint8_t { Visible, Transparent, Overlay };

// "visible", "transparent" or "overlay".
std::string_view to_text(TitleBarStyle style);
// "overlay" and "transparent" in any case; every other text is Visible.
TitleBarStyle title_bar_style_from_text(std::string_view text);

enum class ScrollBarStyle : std::uint8_t { Default, FluentOverlay };

// "default" or "fluentOverlay"; reading compares exactly.
std::string_view to_text(ScrollBarStyle style);

enum class BackgroundThrottlingPolicy : std::uint8_t { Disabled, Suspend, Throttle };

// "disabled", "suspend" or "throttle"; reading compares exactly.
std::string_view to_text(BackgroundThrottlingPolicy policy);

}  // namespace veyra::config
