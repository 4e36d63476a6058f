/*
 * Reads and writes a setting that is either a bool or a margin of width and height. The margin
 * reader names the field at fault, while the reader of the whole setting tries the bool, then the
 * margin, and folds any failure into one error. A margin is written as an object even if it was
 * read from an array.
 */
#include "veyra/config/prevent_overflow.hpp"

#include "veyra/config/json_read.hpp"

#include <array>
#include <string_view>

namespace veyra::config {

namespace {
constexpr std::array<std::string_view, 2> kMarginFields{"width", "height"};
}  // namespace

std::expected<PreventOverflowMargin, ConfigError> read_prevent_overflow_margin(const boost::json::value& v) {
  auto fields = json_read::record_fields(v, kMarginFields, "struct PreventOverflowMargin");
  if (!fields) return std::unexpected(std::move(fields.error()));
  auto width = json_read::read_required((*fields)[0], kMarginFields[0], json_read::read_u32);
  if (!width) return std::unexpected(std::move(width.error()));
  auto height = json_read::read_required((*fields)[1], kMarginFields[1], json_read::read_u32);
  if (!height) return std::unexpected(std::move(height.error()));
  return PreventOverflowMargin{*width, *height};
}

boost::json::value to_json(const PreventOverflowMargin& margin) {
  return boost::json::object{{"width", margin.width}, {"height", margin.height}};
}

std::expected<PreventOverflowConfig, ConfigError> read_prevent_overflow(const boost::json::value& v) {
  if (const bool* enable = v.if_bool()) return PreventOverflowConfig{*enable};
  if (v.is_array() || v.is_object()) {
    // The margin's own error is dropped: [10] ends as PreventOverflowNoVariant, not InvalidLength.
    if (auto margin = read_prevent_overflow_margin(v)) return PreventOverflowConfig{*margin};
  }
  return std::unexpected(make_error(ConfigErrorKind::PreventOverflowNoVariant));
}

boost::json::value to_json(const PreventOverflowConfig& config) {
  if (const bool* enable = std::get_if<bool>(&config)) return *enable;
  // With the bool ruled out, the margin is the only alternative left.
  return to_json(std::get<PreventOverflowMargin>(config));
}

}  // namespace veyra::config
