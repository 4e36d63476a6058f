/*
 * Fills typed fields from JSON values, with the field's type choosing the overload and thereby the
 * accepted form and range. Most overloads pass the value to a reader that returns a value or an
 * error, and assign() stores or forwards the outcome. The remaining ones do their own checks. In
 * each case `out` keeps its old value on failure.
 */
#include "veyra/config/json_decode.hpp"

#include "veyra/config/absolute_url.hpp"
#include "veyra/config/color_json.hpp"
#include "veyra/config/window_styles_json.hpp"

namespace veyra::config::json_read {

namespace {

// The one place where a reader's result reaches the field; the early return on an error is what
// leaves `out` untouched.
template <typename T>
DecodeResult assign(std::expected<T, ConfigError>&& read, T& out) {
  if (!read) return std::unexpected(std::move(read.error()));
  out = std::move(*read);
  return {};
}

}  // namespace

DecodeResult decode(const value& v, bool& out) { return assign(read_bool(v), out); }
DecodeResult decode(const value& v, double& out) { return assign(read_number(v), out); }
DecodeResult decode(const value& v, std::uint8_t& out) { return assign(read_byte(v), out); }
DecodeResult decode(const value& v, std::uint32_t& out) { return assign(read_u32(v), out); }
DecodeResult decode(const value& v, std::uint64_t& out) { return assign(read_u64(v), out); }
DecodeResult decode(const value& v, std::int32_t& out) { return assign(read_i32(v), out); }
DecodeResult decode(const value& v, std::int64_t& out) { return assign(read_i64(v), out); }
DecodeResult decode(const value& v, std::string& out) { return assign(read_string(v), out); }
DecodeResult decode(const value& v, WebviewUrl& out) { return assign(read_webview_url(v), out); }
DecodeResult decode(const value& v, Theme& out) { return assign(read_theme(v), out); }
DecodeResult decode(const value& v, TitleBarStyle& out) { return assign(read_title_bar_style(v), out); }
DecodeResult decode(const value& v, ScrollBarStyle& out) { return assign(read_scroll_bar_style(v), out); }
DecodeResult decode(const value& v, BackgroundThrottlingPolicy& out) { return assign(read_background_throttling(v), out); }
DecodeResult decode(const value& v, LogicalPosition& out) { return assign(read_logical_position(v), out); }
DecodeResult decode(const value& v, PreventOverflowConfig& out) { return assign(read_prevent_overflow(v), out); }
DecodeResult decode(const value& v, WindowEffectsConfig& out) { return assign(read_window_effects(v), out); }
DecodeResult decode(const value& v, Color& out) { return assign(read_color(v), out); }

// Null is copied like any other value here. Read into an optional, it becomes absent instead,
// because that overload tests for null first.
DecodeResult decode(const value& v, value& out) {
  out = v;
  return {};
}

DecodeResult decode(const value& v, AbsoluteUrl& out) {
  const auto* s = v.if_string();
  if (s == nullptr) return std::unexpected(invalid_type(v, "a URL string"));
  auto url = parse_absolute_url(std::string_view(*s));
  // The parser's own error is dropped for a fixed wording, so the message does not repeat the
  // refused text.
  if (!url) return std::unexpected(make_error(ConfigErrorKind::InvalidValue, "a text that is not an absolute URL", "a URL"));
  out = std::move(*url);
  return {};
}

DecodeResult decode(const value& v, std::filesystem::path& out) {
  const auto* s = v.if_string();
  if (s == nullptr) return std::unexpected(invalid_type(v, "a path string"));
  // The text is not checked: an empty string gives an empty path, and the path need not exist.
  out = std::filesystem::path(std::string_view(*s));
  return {};
}

DecodeResult decode(const value& v, DataStoreIdentifier& out) {
  const auto* array = v.if_array();
  if (array == nullptr) return std::unexpected(invalid_type(v, "an array of 16 bytes"));
  // This check also keeps the indexing below in bounds. An array of 15 is refused with "invalid
  // length 15, expected an array of 16 bytes".
  if (array->size() != out.size()) {
    return std::unexpected(make_error(ConfigErrorKind::InvalidLength, std::to_string(array->size()), "an array of 16 bytes"));
  }
  // Bytes are gathered in a local array, so a bad one halfway through does not leave `out` partly
  // overwritten.
  DataStoreIdentifier bytes{};
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    auto b = read_byte((*array)[i]);
    // The index counts from 0: a bad third element is reported at "2", and the caller puts its key
    // in front.
    if (!b) return std::unexpected(std::move(b.error()).within(std::to_string(i)));
    bytes[i] = *b;
  }
  out = bytes;
  return {};
}

}  // namespace veyra::config::json_read
