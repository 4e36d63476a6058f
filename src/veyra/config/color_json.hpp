#pragma once
// The JSON forms of a colour.

#include "veyra/config/color.hpp"
#include "veyra/config/config_error.hpp"

#include <boost/json/value.hpp>

#include <expected>

namespace veyra::config {

// Reads a colour from JSON, trying in order: a text (color_from_text, whose
// error is kept), an array of 3 bytes (opaque), an array of 4 bytes, an
// object with "red", "green", "blue" and an optional "alpha" (default 255).
std::expected<Color, ConfigError> read_color(const boost::json::value& v);

// [red, green, blue, alpha]; read_color reads it back.
boost::json::value to_json(const Color& color);

}  // namespace veyra::config
