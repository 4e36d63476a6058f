#pragma once
// The small rules of the webview commands applied to what pages send.

#include "veyra/config/config_error.hpp"

#include <boost/json/value.hpp>

#include <expected>

namespace veyra::webview {

// The largest page zoom factor passed on; WebKit's own range ends well below.
inline constexpr double kMaxZoomFactor = 100.0;

// A page zoom factor: a finite number above 0. Larger ones are held to
// kMaxZoomFactor.
std::expected<double, config::ConfigError> read_zoom_factor(const boost::json::value& v);

}  // namespace veyra::webview
