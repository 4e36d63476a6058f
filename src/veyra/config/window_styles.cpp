/*
 * Converts four window style enums to and from JSON text, in two manners. Theme and TitleBarStyle
 * ignore case and fall back to a fixed value for unknown text, so only a value that is not a
 * string is an error for them. ScrollBarStyle and BackgroundThrottlingPolicy are read by name from
 * an array that to_text indexes by enum value.
 */
#include "veyra/config/window_styles.hpp"

#include "veyra/config/json_read.hpp"
#include "veyra/config/window_styles_json.hpp"

#include <array>

namespace veyra::config {

namespace {

// Both arrays must keep the order of their enums, because the enum value is the index.
constexpr std::array<std::string_view, 2> kScrollBarStyleNames{"default", "fluentOverlay"};
constexpr std::array<std::string_view, 3> kThrottlingNames{"disabled", "suspend", "throttle"};

// Folds only A to Z, whatever the locale. `lower` has to be lower case already: "DARK" matches
// "dark", but no text would match "Dark".
bool equals_ignoring_case(std::string_view text, std::string_view lower) {
  // Equal sizes also keep lower[i] in range below.
  if (text.size() != lower.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != lower[i]) return false;
  }
  return true;
}

}  // namespace

std::string_view to_text(Theme theme) { return theme == Theme::Dark ? "dark" : "light"; }

// Does not fail: "Dark" and "DARK" are Dark, while "light" and "blue" are both Light.
Theme theme_from_text(std::string_view text) {
  return equals_ignoring_case(text, "dark") ? Theme::Dark : Theme::Light;
}

std::expected<Theme, ConfigError> read_theme(const boost::json::value& v) {
  if (const auto* s = v.if_string()) return theme_from_text(std::string_view(*s));
  return std::unexpected(json_read::invalid_type(v, "a string"));
}

boost::json::value to_json(Theme theme) { return boost::json::string(to_text(theme)); }

std::string_view to_text(TitleBarStyle style) {
  switch (style) {
    case TitleBarStyle::Transparent:
      return "transparent";
    case TitleBarStyle::Overlay:
      return "overlay";
    // Shares the return below. Without a default label, compilers can warn when a new enumerator
    // is not handled here.
    case TitleBarStyle::Visible:
      break;
  }
  return "visible";
}

// A misspelt style such as "overlai" becomes Visible without an error.
TitleBarStyle title_bar_style_from_text(std::string_view text) {
  if (equals_ignoring_case(text, "overlay")) return TitleBarStyle::Overlay;
  if (equals_ignoring_case(text, "transparent")) return TitleBarStyle::Transparent;
  return TitleBarStyle::Visible;
}

std::expected<TitleBarStyle, ConfigError> read_title_bar_style(const boost::json::value& v) {
  if (const auto* s = v.if_string()) return title_bar_style_from_text(std::string_view(*s));
  return std::unexpected(json_read::invalid_type(v, "a string"));
}

boost::json::value to_json(TitleBarStyle style) { return boost::json::string(to_text(style)); }

std::string_view to_text(ScrollBarStyle style) { return kScrollBarStyleNames[static_cast<std::size_t>(style)]; }

std::expected<ScrollBarStyle, ConfigError> read_scroll_bar_style(const boost::json::value& v) {
  return json_read::read_name<ScrollBarStyle>(v, kScrollBarStyleNames);
}

boost::json::value to_json(ScrollBarStyle style) { return boost::json::string(to_text(style)); }

// Needs a declared enumerator: operator[] of std::array does not check its index.
std::string_view to_text(BackgroundThrottlingPolicy policy) {
  return kThrottlingNames[static_cast<std::size_t>(policy)];
}

std::expected<BackgroundThrottlingPolicy, ConfigError> read_background_throttling(const boost::json::value& v) {
  return json_read::read_name<BackgroundThrottlingPolicy>(v, kThrottlingNames);
}

boost::json::value to_json(BackgroundThrottlingPolicy policy) { return boost::json::string(to_text(policy)); }

}  // namespace veyra::config
