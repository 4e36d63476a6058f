#pragma once
// Positions, sizes and pixel lengths as pages send them, read into the
// runtime's geometry. Each form is an object with exactly one member,
// "Physical" or "Logical":
//   position  {"Physical": {"x": i32, "y": i32}}  or  {"Logical": {"x": f64, "y": f64}}
//   size      {"Physical": {"width": u32, "height": u32}}  or  {"Logical": {...f64}}
//   length    {"Physical": i32}  or  {"Logical": f64}
// and the inner object of a position or size may be an array [x, y] /
// [width, height]. A physical number outside its integer type, a logical one
// that is not finite, a missing, extra or unknown member: each is an error
// naming what was expected. Sizes and positions are then held to what an X
// server can show, so nothing larger reaches arithmetic or the toolkit.

#include "veyra/config/config_error.hpp"
#include "veyra/runtime/geometry.hpp"
#include "veyra/runtime/window_values.hpp"

#include <boost/json/value.hpp>

#include <cstdint>
#include <expected>
#include <optional>
#include <variant>

namespace veyra::runtime {

// X11 carries window coordinates as 16-bit numbers and GTK keeps to them: the
// largest width or height, and the farthest coordinate, in physical pixels.
inline constexpr std::int32_t kMaxDisplayExtent = 32767;

// A length in either unit.
using PixelLength = std::variant<double /* logical */, std::int32_t /* physical */>;

// A size's physical members are held to kMaxDisplayExtent; its logical
// members to [0, kMaxDisplayExtent] (the toolkit multiplies by its scale and
// holds the product to the same limit).
Size clamp_to_display(const Size& size);
// Coordinates are held to [-kMaxDisplayExtent - 1, kMaxDisplayExtent] in either unit.
Position clamp_to_display(const Position& position);

std::expected<Position, config::ConfigError> read_position(const boost::json::value& v);
std::expected<Size, config::ConfigError> read_size(const boost::json::value& v);
std::expected<PixelLength, config::ConfigError> read_pixel_length(const boost::json::value& v);

// Size limits as pages send them: "minWidth", "minHeight", "maxWidth" and
// "maxHeight", each a pixel length or null (absent).
struct SizeConstraintsForm {
  std::optional<PixelLength> min_width, min_height, max_width, max_height;
  // Whether any member is physical (converting then needs the window's scale).
  bool needs_scale() const;
};
std::expected<SizeConstraintsForm, config::ConfigError> read_size_constraints(const boost::json::value& v);

// The limits in logical units, physical ones divided by `scale_factor` (a
// positive finite number); each held to [0, kMaxDisplayExtent].
WindowSizeConstraints to_logical_limits(const SizeConstraintsForm& form, double scale_factor);

}  // namespace veyra::runtime
