#pragma once
// The JSON form of WindowConfig, read when pages ask for new windows and web
// views and written when pages are told about one.
//
// As an object every key is accepted in each of its spellings ("minWidth",
// "min-width"); an unknown key, and a key given twice in any spelling, are
// refused; a missing key keeps its default. As an array it holds all 61
// values in field order. A failed read answers the error and nothing else.

#include "veyra/config/color_json.hpp"
#include "veyra/config/config_error.hpp"
#include "veyra/config/window_config.hpp"
#include "veyra/config/window_styles_json.hpp"

#include <boost/json/value.hpp>

#include <expected>
#include <span>
#include <string_view>

namespace veyra::config {

std::expected<WindowConfig, ConfigError> read_window_config(const boost::json::value& v);

// Parses `json` and reads it; a key repeated literally in the text (which a
// parsed object no longer shows) is refused as a duplicate too.
std::expected<WindowConfig, ConfigError> read_window_config_text(std::string_view json);

// An object with every key in its first spelling; absent optional fields are
// written as null. read_window_config reads it back to an equal record.
boost::json::value to_json(const WindowConfig& config);

// The accepted spellings of field `index` (0 to 60), first spelling first.
std::span<const std::string_view> window_config_keys(std::size_t index);

}  // namespace veyra::config
