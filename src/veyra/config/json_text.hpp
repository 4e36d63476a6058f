#pragma once
// Parsing configuration JSON from text. Unlike a plain parse, which keeps only
// the last of two equal keys, this refuses an object that holds a key twice:
// the DuplicateField error names the key as written, with the path of the
// enclosing object in `field` (empty for the outermost object), so that a
// record reader can name the key in its own terms.

#include "veyra/config/config_error.hpp"

#include <boost/json/value.hpp>

#include <expected>
#include <string_view>

namespace veyra::config {

std::expected<boost::json::value, ConfigError> parse_json_text(std::string_view text);

}  // namespace veyra::config
