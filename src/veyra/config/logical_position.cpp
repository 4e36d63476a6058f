/*
 * Converts a logical position from and to JSON: the record's shape is checked first, then x and y
 * are read as finite numbers, and the first error ends the read.
 */
#include "veyra/config/logical_position.hpp"

#include "veyra/config/json_read.hpp"

#include <array>
#include <string_view>

namespace veyra::config {

namespace {
// The order fixes the array form and the indexes below: [10, 20] gives x 10 and y 20.
constexpr std::array<std::string_view, 2> kPositionFields{"x", "y"};
}  // namespace

std::expected<LogicalPosition, ConfigError> read_logical_position(const boost::json::value& v) {
  auto fields = json_read::record_fields(v, kPositionFields, "struct LogicalPosition");
  if (!fields) return std::unexpected(std::move(fields.error()));
  auto x = json_read::read_required((*fields)[0], kPositionFields[0], json_read::read_number);
  if (!x) return std::unexpected(std::move(x.error()));
  auto y = json_read::read_required((*fields)[1], kPositionFields[1], json_read::read_number);
  if (!y) return std::unexpected(std::move(y.error()));
  return LogicalPosition{*x, *y};
}

boost::json::value to_json(const LogicalPosition& position) {
  return boost::json::object{{"x", position.x}, {"y", position.y}};
}

}  // namespace veyra::config
