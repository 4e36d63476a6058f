#pragma once
// JSON forms of a logical position in configuration records.

#include "veyra/config/config_error.hpp"
#include "veyra/core/dpi.hpp"

#include <boost/json/value.hpp>

#include <expected>

namespace veyra::config {

using LogicalPosition = veyra::LogicalPosition<double>;

// An object with "x" and "y" or an array [x, y]; both are numbers.
std::expected<LogicalPosition, ConfigError> read_logical_position(const boost::json::value& v);
// {"x": x, "y": y}
boost::json::value to_json(const LogicalPosition& position);

}  // namespace veyra::config
