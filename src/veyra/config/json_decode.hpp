#pragma once
// One value out of JSON into a typed field: the overload set behind every
// record reader of this folder (the WindowConfig reader and the argument
// reader). Each overload writes `out` only on success; its error names what
// was found and what was expected, and the caller adds the key.

#include "veyra/config/color.hpp"
#include "veyra/config/config_error.hpp"
#include "veyra/config/json_read.hpp"
#include "veyra/config/logical_position.hpp"
#include "veyra/config/prevent_overflow.hpp"
#include "veyra/config/webview_url.hpp"
#include "veyra/config/window_config.hpp"
#include "veyra/config/window_effects.hpp"
#include "veyra/config/window_styles.hpp"

#include <boost/json/value.hpp>

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace veyra::config::json_read {

using DecodeResult = std::expected<void, ConfigError>;

DecodeResult decode(const boost::json::value& v, bool& out);
DecodeResult decode(const boost::json::value& v, double& out);
// Integers in the type's range; floats and other types are refused.
DecodeResult decode(const boost::json::value& v, std::uint8_t& out);
DecodeResult decode(const boost::json::value& v, std::uint32_t& out);
DecodeResult decode(const boost::json::value& v, std::uint64_t& out);
DecodeResult decode(const boost::json::value& v, std::int32_t& out);
DecodeResult decode(const boost::json::value& v, std::int64_t& out);
DecodeResult decode(const boost::json::value& v, std::string& out);
// Any JSON value, copied as it is.
DecodeResult decode(const boost::json::value& v, boost::json::value& out);
// A text that parses as an absolute URL.
DecodeResult decode(const boost::json::value& v, AbsoluteUrl& out);
// A text taken as a path as it is.
DecodeResult decode(const boost::json::value& v, std::filesystem::path& out);
// An array of exactly 16 bytes.
DecodeResult decode(const boost::json::value& v, DataStoreIdentifier& out);
DecodeResult decode(const boost::json::value& v, WebviewUrl& out);
DecodeResult decode(const boost::json::value& v, Theme& out);
DecodeResult decode(const boost::json::value& v, TitleBarStyle& out);
DecodeResult decode(const boost::json::value& v, ScrollBarStyle& out);
DecodeResult decode(const boost::json::value& v, BackgroundThrottlingPolicy& out);
DecodeResult decode(const boost::json::value& v, LogicalPosition& out);
DecodeResult decode(const boost::json::value& v, PreventOverflowConfig& out);
DecodeResult decode(const boost::json::value& v, WindowEffectsConfig& out);
DecodeResult decode(const boost::json::value& v, Color& out);

// Null is absent; anything else is read as T.
template <typename T>
DecodeResult decode(const boost::json::value& v, std::optional<T>& out);
// An array, each element read as T; an element's error names its index.
template <typename T>
DecodeResult decode(const boost::json::value& v, std::vector<T>& out);

template <typename T>
DecodeResult decode(const boost::json::value& v, std::optional<T>& out) {
  if (v.is_null()) {
    out.reset();
    return {};
  }
  T inner{};
  if (auto ok = decode(v, inner); !ok) return ok;
  out = std::move(inner);
  return {};
}

template <typename T>
DecodeResult decode(const boost::json::value& v, std::vector<T>& out) {
  const auto* array = v.if_array();
  if (array == nullptr) return std::unexpected(invalid_type(v, "an array"));
  std::vector<T> items;
  items.reserve(array->size());
  for (std::size_t i = 0; i < array->size(); ++i) {
    T item{};
    if (auto ok = decode((*array)[i], item); !ok) return std::unexpected(std::move(ok.error()).within(std::to_string(i)));
    items.push_back(std::move(item));
  }
  out = std::move(items);
  return {};
}

}  // namespace veyra::config::json_read
