#pragma once
// An RGBA colour with four 8-bit channels, its text form ("#rgb", "#rrggbb",
// "#rrggbbaa") and its JSON forms.

#include "veyra/config/config_error.hpp"

#include <boost/json/value.hpp>

#include <cstdint>
#include <expected>
#include <string_view>

namespace veyra::config {

struct Color {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  std::uint8_t alpha = 255;

  friend bool operator==(const Color&, const Color&) = default;
};

// Reads a hexadecimal colour: blanks around it and one leading "#" are
// ignored; 3 digits are each doubled, 6 digits get alpha ff, 8 are taken as
// they are. Digits are read without regard to case.
std::expected<Color, ConfigError> color_from_text(std::string_view text);

// Reads a colour from JSON, trying in order: a text (color_from_text, whose
// error is kept), an array of 3 bytes (opaque), an array of 4 bytes, an
// object with "red", "green", "blue" and an optional "alpha" (default 255).
std::expected<Color, ConfigError> read_color(const boost::json::value& v);

// [red, green, blue, alpha]; read_color reads it back.
boost::json::value to_json(const Color& color);

}  // namespace veyra::config
