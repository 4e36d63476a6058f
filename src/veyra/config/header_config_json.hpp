#pragma once
// The JSON form of the security headers: an object keyed by header name, each
// value a text, a list of texts or an object of texts (null: not sent).

#include "veyra/config/config_error.hpp"
#include "veyra/config/header_config.hpp"

#include <boost/json/value.hpp>

#include <expected>

namespace veyra::config {

// The permissions header may be named "Permissions-Policy" (its standard
// name) or "Permission-Policy"; both in one object is a duplicate. Any other
// key must be one of the headers, spelled exactly.
std::expected<HeaderConfig, ConfigError> read_header_config(const boost::json::value& v);

}  // namespace veyra::config
