/*
 * Turns a JSON value sent by a page into a usable zoom factor, or an error that says what was
 * expected.
 */
#include "veyra/webview/webview_rules.hpp"

#include "veyra/config/json_read.hpp"

#include <fmt/format.h>

#include <algorithm>

namespace veyra::webview {

std::expected<double, config::ConfigError> read_zoom_factor(const boost::json::value& v) {
  auto factor = config::json_read::read_number(v);
  if (!factor) return factor;
  if (*factor <= 0) {
    return std::unexpected(config::make_error(config::ConfigErrorKind::InvalidValue,
                                              fmt::format("{} `{}`", config::json_read::kind_name(v), *factor),
                                              "a zoom factor above 0"));
  }
  // Too large is lowered, not refused: 250 becomes 100, while 0.5 passes unchanged.
  return std::min(*factor, kMaxZoomFactor);
}

}  // namespace veyra::webview
