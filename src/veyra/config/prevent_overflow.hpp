#pragma once
// Keeping a window inside its monitor's work area: either on/off, or with a
// margin in physical pixels.

#include "veyra/config/config_error.hpp"

#include <boost/json/value.hpp>

#include <cstdint>
#include <expected>
#include <variant>

namespace veyra::config {

struct PreventOverflowMargin {
  std::uint32_t width = 0;   // physical pixels
  std::uint32_t height = 0;  // physical pixels

  friend bool operator==(const PreventOverflowMargin&, const PreventOverflowMargin&) = default;
};

// An object with "width" and "height" or an array [width, height].
std::expected<PreventOverflowMargin, ConfigError> read_prevent_overflow_margin(const boost::json::value& v);
boost::json::value to_json(const PreventOverflowMargin& margin);

// `bool` is the Enable form, PreventOverflowMargin the Margin form.
using PreventOverflowConfig = std::variant<bool, PreventOverflowMargin>;

// A bool, an array of exactly two unsigned 32-bit integers, or an object with
// exactly the keys "width" and "height"; anything else is refused with the
// PreventOverflowNoVariant error.
std::expected<PreventOverflowConfig, ConfigError> read_prevent_overflow(const boost::json::value& v);
boost::json::value to_json(const PreventOverflowConfig& config);

}  // namespace veyra::config
