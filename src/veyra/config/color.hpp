#pragma once
// An RGBA colour with four 8-bit channels and its text form ("#rgb",
// "#rrggbb", "#rrggbbaa"). Its JSON forms are in color_json.hpp; this header
// stays free of JSON so that the facility seam can carry colours.

#include "veyra/config/config_error.hpp"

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

}  // namespace veyra::config
