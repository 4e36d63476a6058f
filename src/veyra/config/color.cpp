/*
 * Reads a colour from JSON as hex text, an array or an object, and writes it back as an array of
 * four channels. read_color picks the reader by the value's type, and all three end in four bytes
 * ordered red, green, blue, alpha. Alpha is 255 wherever the input leaves it out.
 */
#include "veyra/config/color.hpp"

#include "veyra/config/color_json.hpp"
#include "veyra/config/json_read.hpp"

#include <array>
#include <optional>
#include <string>

namespace veyra::config {

namespace {

std::optional<std::uint8_t> hex_digit(char c) {
  if (c >= '0' && c <= '9') return static_cast<std::uint8_t>(c - '0');
  if (c >= 'a' && c <= 'f') return static_cast<std::uint8_t>(c - 'a' + 10);
  if (c >= 'A' && c <= 'F') return static_cast<std::uint8_t>(c - 'A' + 10);
  return std::nullopt;
}

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// The index must be below the array's size; the caller's loop ensures that.
std::optional<std::uint8_t> byte_at(const boost::json::array& array, std::size_t i) {
  auto b = json_read::read_byte(array[i]);
  if (!b) return std::nullopt;
  return *b;
}

std::optional<Color> color_from_array(const boost::json::array& array) {
  if (array.size() != 3 && array.size() != 4) return std::nullopt;
  // Starts opaque, so a three-element array leaves alpha at 255: [10, 20, 30] reads as 10, 20, 30,
  // 255.
  std::array<std::uint8_t, 4> channels{0, 0, 0, 255};
  for (std::size_t i = 0; i < array.size(); ++i) {
    const auto b = byte_at(array, i);
    if (!b) return std::nullopt;
    channels[i] = *b;
  }
  return Color{channels[0], channels[1], channels[2], channels[3]};
}

std::optional<Color> color_from_object(const boost::json::object& object) {
  constexpr std::array<std::string_view, 4> kNames{"red", "green", "blue", "alpha"};
  std::array<std::uint8_t, 4> channels{0, 0, 0, 255};
  std::array<bool, 4> seen{};
  for (const auto& entry : object) {
    std::size_t i = 0;
    while (i < kNames.size() && kNames[i] != entry.key()) ++i;
    // An unknown key rejects the whole object, so a misspelt "alpha" is not silently dropped.
    if (i == kNames.size()) return std::nullopt;
    auto b = json_read::read_byte(entry.value());
    if (!b) return std::nullopt;
    channels[i] = *b;
    seen[i] = true;
  }
  // A missing channel would look like a given 0, so presence is tracked apart from the value. Only
  // alpha may be absent.
  if (!seen[0] || !seen[1] || !seen[2]) return std::nullopt;
  return Color{channels[0], channels[1], channels[2], channels[3]};
}

}  // namespace

std::expected<Color, ConfigError> color_from_text(std::string_view text) {
  while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
  // Removes at most one "#", and the sign is optional.
  if (text.starts_with('#')) text.remove_prefix(1);

  std::string digits;
  switch (text.size()) {
    case 3:
      // Doubles each digit of the short form: "#f80" becomes "ff8800", then "ff8800ff" with alpha,
      // which reads as 255, 136, 0, 255.
      for (const char c : text) digits.append(2, c);
      digits += "ff";
      break;
    case 6:
      digits = std::string(text) + "ff";
      break;
    case 8:
      digits = std::string(text);
      break;
    default:
      return std::unexpected(make_error(ConfigErrorKind::ColorHexLength));
  }

  std::array<std::uint8_t, 4> channels{};
  // Every accepted length has been expanded to eight characters by now, so both indexes stay in
  // range.
  for (std::size_t i = 0; i < channels.size(); ++i) {
    const auto high = hex_digit(digits[2 * i]);
    const auto low = hex_digit(digits[2 * i + 1]);
    if (!high || !low) return std::unexpected(make_error(ConfigErrorKind::ColorHexDigit));
    channels[i] = static_cast<std::uint8_t>(*high * 16 + *low);
  }
  return Color{channels[0], channels[1], channels[2], channels[3]};
}

std::expected<Color, ConfigError> read_color(const boost::json::value& v) {
  // Text keeps its specific length or digit error, while a failed array or object, or any other
  // JSON type, gives the general ColorNoVariant.
  if (const auto* s = v.if_string()) return color_from_text(std::string_view(*s));
  std::optional<Color> color;
  if (const auto* array = v.if_array()) color = color_from_array(*array);
  if (const auto* object = v.if_object()) color = color_from_object(*object);
  if (color) return *color;
  return std::unexpected(make_error(ConfigErrorKind::ColorNoVariant));
}

// Always writes four elements, a form that color_from_array reads back to the same colour.
boost::json::value to_json(const Color& color) {
  return boost::json::array{color.red, color.green, color.blue, color.alpha};
}

}  // namespace veyra::config
