#pragma once
// Values that window operations accept from pages, with their JSON forms, and
// the small rules that turn them into native requests.

#include "veyra/facility/native_window.hpp"
#include "veyra/runtime/runtime_error.hpp"

#include <boost/json/value.hpp>

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace veyra::runtime {

using facility::AttentionType;
using facility::CursorIcon;
using facility::ProgressState;
using facility::ProgressStatus;
using facility::ResizeDirection;

// Compared without regard to case; an unknown name is Default.
CursorIcon cursor_icon_from_text(std::string_view text);
// A JSON text read by cursor_icon_from_text; any other JSON type is an error.
std::expected<CursorIcon, Error> read_cursor_icon(const boost::json::value& v);

// "East", "North", "NorthEast", "NorthWest", "South", "SouthEast", "SouthWest", "West", exactly.
std::expected<ResizeDirection, Error> read_resize_direction(const boost::json::value& v);

// An object whose "type" is "Critical" or "Informational".
std::expected<AttentionType, Error> read_user_attention_type(const boost::json::value& v);

// "none", "normal", "indeterminate", "paused", "error".
std::expected<ProgressStatus, Error> read_progress_bar_status(const boost::json::value& v);
// An object with the optional keys "status" and "progress".
std::expected<ProgressState, Error> read_progress_bar_state(const boost::json::value& v);

// Logical limits of a window's inner size.
struct WindowSizeConstraints {
  std::optional<double> min_width, min_height, max_width, max_height;
  friend bool operator==(const WindowSizeConstraints&, const WindowSizeConstraints&) = default;
};
// An object with the optional keys "minWidth", "minHeight", "maxWidth", "maxHeight".
std::expected<WindowSizeConstraints, Error> read_window_size_constraints(const boost::json::value& v);

// The badge text for a count: its decimal form ("-5" for −5), or none.
std::optional<std::string> badge_text(std::optional<std::int64_t> count);

// RGBA bytes with a width and a height as a window icon, or InvalidIcon.
std::expected<facility::Icon, Error> make_icon(std::vector<std::uint8_t> rgba, std::uint32_t width,
                                               std::uint32_t height);

}  // namespace veyra::runtime
