/*
 * Reads and writes WindowConfig through one compile-time table, kFields, whose rows pair the
 * spellings of a field with a reader and a writer for that member. read_object finds rows by key,
 * while read_array and to_json walk them in order. The row order is therefore the array form and
 * must match the member order of WindowConfig. Both readers fill a local record and answer it only
 * when no field failed.
 */
#include "veyra/config/window_config_json.hpp"

#include "veyra/config/absolute_url.hpp"
#include "veyra/config/json_decode.hpp"
#include "veyra/config/json_read.hpp"
#include "veyra/config/json_text.hpp"

#include <fmt/format.h>

#include <array>
#include <bitset>
#include <string>
#include <type_traits>

namespace veyra::config {

namespace {

using boost::json::value;
using Result = std::expected<void, ConfigError>;

// Each field is read by the shared overload set of json_decode.hpp.
using json_read::decode;

// --- encoding one field ------------------------------------------------------

value encode(bool b) { return b; }
value encode(double d) { return d; }
value encode(const std::string& s) { return boost::json::string(s); }
value encode(const AbsoluteUrl& url) { return boost::json::string(url.href); }
value encode(const std::filesystem::path& path) { return boost::json::string(path.string()); }
// Written as 16 numbers, one for each raw byte.
value encode(const DataStoreIdentifier& bytes) {
  boost::json::array array;
  array.reserve(bytes.size());
  for (const auto b : bytes) array.emplace_back(b);
  return array;
}
// Covers the types with a to_json of their own, such as WebviewUrl or Theme. The constraint takes
// this template out of overload resolution for the others.
template <typename T>
value encode(const T& v) requires requires { to_json(v); } {
  return to_json(v);
}
// An empty optional becomes null and does not drop its key. The overloads for std::string, double
// and the other standard types must stay declared above: argument-dependent lookup does not search
// this namespace for them when encode(*v) is instantiated.
template <typename T>
value encode(const std::optional<T>& v) {
  return v ? encode(*v) : value(nullptr);
}

// --- the field table ---------------------------------------------------------

struct FieldSpec {
  // The first spelling is the one to_json writes and errors name; the others are only accepted on
  // reading.
  std::array<std::string_view, 3> names{};
  // Entries of names from this position on are empty views and must not be compared or listed.
  std::size_t name_count = 0;
  // Reads the value into its member of the record; the caller adds the field name to an error.
  Result (*read)(const value&, WindowConfig&) = nullptr;
  value (*write)(const WindowConfig&) = nullptr;
};

// Builds the row for one member. The member pointer is a template argument, so the lambdas need no
// capture and convert to the plain function pointers of FieldSpec, which lets the whole table be
// constexpr.
template <auto Member>
constexpr FieldSpec field(std::string_view first, std::string_view second = {}, std::string_view third = {}) {
  FieldSpec spec;
  spec.names = {first, second, third};
  // An empty view means no spelling: "label" alone gives 1, "userAgent" with "user-agent" gives 2.
  spec.name_count = third.empty() ? (second.empty() ? 1 : 2) : 3;
  spec.read = [](const value& v, WindowConfig& config) -> Result { return decode(v, config.*Member); };
  spec.write = [](const WindowConfig& config) -> value { return encode(config.*Member); };
  return spec;
}

// A length: a number not below 0.
Result decode_size(const value& v, double& out) {
  auto size = json_read::read_size(v);
  if (!size) return std::unexpected(std::move(size.error()));
  out = *size;
  return {};
}
// Null clears the length. Any other value is read into a temporary first, so a failed read leaves
// `out` as it was.
Result decode_size(const value& v, std::optional<double>& out) {
  if (v.is_null()) {
    out.reset();
    return {};
  }
  double inner = 0;
  // `inner` is a plain double, so this calls the overload above and does not recurse.
  if (auto ok = decode_size(v, inner); !ok) return ok;
  out = inner;
  return {};
}

// Keeps the names and the writer of field() and replaces only the reader. The type of the member,
// double or optional, picks the decode_size overload.
template <auto Member>
constexpr FieldSpec size_field(std::string_view first, std::string_view second = {}) {
  FieldSpec spec = field<Member>(first, second);
  spec.read = [](const value& v, WindowConfig& config) -> Result { return decode_size(v, config.*Member); };
  return spec;
}

using W = WindowConfig;

// Row i must describe member i of WindowConfig. Swapping the rows of minWidth and minHeight would
// still compile, yet exchange elements 10 and 11 of the array form. The array size is fixed by
// kWindowConfigFieldCount, so leaving out a row compiles too and ends the table with an empty
// FieldSpec whose function pointers are null. A new field needs its member, its row and a higher
// count together.
constexpr std::array<FieldSpec, kWindowConfigFieldCount> kFields{
    field<&W::label>("label"),
    field<&W::create>("create"),
    field<&W::url>("url"),
    field<&W::user_agent>("userAgent", "user-agent"),
    field<&W::drag_drop_enabled>("dragDropEnabled", "drag-drop-enabled"),
    field<&W::center>("center"),
    field<&W::x>("x"),
    field<&W::y>("y"),
    size_field<&W::width>("width"),
    size_field<&W::height>("height"),
    size_field<&W::min_width>("minWidth", "min-width"),
    size_field<&W::min_height>("minHeight", "min-height"),
    size_field<&W::max_width>("maxWidth", "max-width"),
    size_field<&W::max_height>("maxHeight", "max-height"),
    field<&W::prevent_overflow>("preventOverflow", "prevent-overflow"),
    field<&W::resizable>("resizable"),
    field<&W::maximizable>("maximizable"),
    field<&W::minimizable>("minimizable"),
    field<&W::closable>("closable"),
    field<&W::title>("title"),
    field<&W::fullscreen>("fullscreen"),
    field<&W::focus>("focus"),
    field<&W::focusable>("focusable"),
    field<&W::transparent>("transparent"),
    field<&W::maximized>("maximized"),
    field<&W::visible>("visible"),
    field<&W::decorations>("decorations"),
    field<&W::always_on_bottom>("alwaysOnBottom", "always-on-bottom"),
    field<&W::always_on_top>("alwaysOnTop", "always-on-top"),
    field<&W::visible_on_all_workspaces>("visibleOnAllWorkspaces", "visible-on-all-workspaces"),
    field<&W::content_protected>("contentProtected", "content-protected"),
    field<&W::skip_taskbar>("skipTaskbar", "skip-taskbar"),
    field<&W::window_classname>("windowClassname"),
    field<&W::theme>("theme"),
    field<&W::title_bar_style>("titleBarStyle", "title-bar-style"),
    field<&W::traffic_light_position>("trafficLightPosition", "traffic-light-position"),
    field<&W::hidden_title>("hiddenTitle", "hidden-title"),
    field<&W::accept_first_mouse>("acceptFirstMouse", "accept-first-mouse"),
    field<&W::tabbing_identifier>("tabbingIdentifier", "tabbing-identifier"),
    field<&W::additional_browser_args>("additionalBrowserArgs", "additional-browser-args"),
    field<&W::shadow>("shadow"),
    field<&W::window_effects>("windowEffects", "window-effects"),
    field<&W::incognito>("incognito"),
    field<&W::parent>("parent"),
    field<&W::proxy_url>("proxyUrl", "proxy-url"),
    field<&W::zoom_hotkeys_enabled>("zoomHotkeysEnabled", "zoom-hotkeys-enabled"),
    field<&W::browser_extensions_enabled>("browserExtensionsEnabled", "browser-extensions-enabled"),
    field<&W::use_https_scheme>("useHttpsScheme", "use-https-scheme"),
    field<&W::devtools>("devtools"),
    field<&W::background_color>("backgroundColor", "background-color"),
    field<&W::background_throttling>("backgroundThrottling", "background-throttling"),
    field<&W::javascript_disabled>("javascriptDisabled", "javascript-disabled"),
    field<&W::allow_link_preview>("allowLinkPreview", "allow-link-preview"),
    field<&W::disable_input_accessory_view>("disableInputAccessoryView", "disable-input-accessory-view",
                                            "disable_input_accessory_view"),
    field<&W::data_directory>("dataDirectory", "data-directory"),
    field<&W::data_store_identifier>("dataStoreIdentifier", "data-store-identifier"),
    field<&W::scroll_bar_style>("scrollBarStyle", "scroll-bar-style"),
    field<&W::activity_name>("activityName", "activity-name"),
    field<&W::created_by_activity_name>("createdByActivityName", "created-by-activity-name"),
    field<&W::requested_by_scene_identifier>("requestedBySceneIdentifier", "requested-by-scene-identifier"),
    field<&W::general_autofill_enabled>("generalAutofillEnabled", "general-autofill-enabled"),
};

// One past the last row, so it cannot be mistaken for a real index.
constexpr std::size_t kNoField = kWindowConfigFieldCount;

// Compares exactly, including case: "minWidth" and "min-width" both give 10, "MinWidth" gives
// kNoField.
std::size_t field_index(std::string_view key) {
  for (std::size_t i = 0; i < kFields.size(); ++i) {
    const FieldSpec& spec = kFields[i];
    for (std::size_t n = 0; n < spec.name_count; ++n) {
      if (spec.names[n] == key) return i;
    }
  }
  return kNoField;
}

// Built at the first unknown key and then kept, since the table does not change. It lists the
// alternative spellings as well, in table order.
const std::string& accepted_keys() {
  static const std::string text = [] {
    std::vector<std::string_view> names;
    for (const FieldSpec& spec : kFields) {
      for (std::size_t n = 0; n < spec.name_count; ++n) names.push_back(spec.names[n]);
    }
    return json_read::quoted_list(names);
  }();
  return text;
}

ConfigError unknown_field(std::string_view key) {
  return make_error(ConfigErrorKind::UnknownField, std::string(key), accepted_keys());
}

// Entries are taken in the order of the object, so the first bad one decides which error is
// answered.
std::expected<WindowConfig, ConfigError> read_object(const boost::json::object& object) {
  WindowConfig config;
  std::bitset<kWindowConfigFieldCount> seen;
  for (const auto& entry : object) {
    const std::size_t index = field_index(entry.key());
    if (index == kNoField) return std::unexpected(unknown_field(entry.key()));
    const FieldSpec& spec = kFields[index];
    // The bit stands for the row and not for the spelling. "minWidth" followed by "min-width" are
    // two different keys to the JSON object, but both map to bit 10, and the second is refused
    // under the name "minWidth".
    if (seen.test(index)) return std::unexpected(make_error(ConfigErrorKind::DuplicateField, std::string(spec.names[0])));
    seen.set(index);
    if (auto ok = spec.read(entry.value(), config); !ok) return std::unexpected(std::move(ok.error()).within(spec.names[0]));
  }
  return config;
}

// Position alone tells which field a value belongs to, so a short array is refused and not filled
// up with defaults. Checking the length first also keeps array[i] in range in the loop.
std::expected<WindowConfig, ConfigError> read_array(const boost::json::array& array) {
  if (array.size() != kFields.size()) {
    return std::unexpected(make_error(ConfigErrorKind::InvalidLength, std::to_string(array.size()),
                                      fmt::format("struct WindowConfig with {} elements", kFields.size())));
  }
  WindowConfig config;
  for (std::size_t i = 0; i < kFields.size(); ++i) {
    if (auto ok = kFields[i].read(array[i], config); !ok) return std::unexpected(std::move(ok.error()).within(kFields[i].names[0]));
  }
  return config;
}

}  // namespace

// Null, strings, numbers and booleans are neither form and answer a type error.
std::expected<WindowConfig, ConfigError> read_window_config(const boost::json::value& v) {
  if (const auto* object = v.if_object()) return read_object(*object);
  if (const auto* array = v.if_array()) return read_array(*array);
  return std::unexpected(json_read::invalid_type(v, "struct WindowConfig"));
}

std::expected<WindowConfig, ConfigError> read_window_config_text(std::string_view json) {
  auto parsed = parse_json_text(json);
  if (!parsed) {
    ConfigError& error = parsed.error();
    // A key repeated in the outermost object: name it like the record does.
    if (error.kind == ConfigErrorKind::DuplicateField && error.field.empty()) {
      // Gives the same answers as read_object: "min-width" repeated is reported as "minWidth", and
      // a repeated key that no row knows is an unknown field, not a duplicate.
      const std::size_t index = field_index(error.subject);
      if (index == kNoField) return std::unexpected(unknown_field(error.subject));
      error.subject = std::string(kFields[index].names[0]);
    }
    // Other parse errors, and duplicates that already carry a field, pass through unchanged.
    return std::unexpected(std::move(error));
  }
  return read_window_config(*parsed);
}

// Boost.JSON objects keep insertion order, so the keys come out in table order.
boost::json::value to_json(const WindowConfig& config) {
  boost::json::object object;
  object.reserve(kFields.size());
  for (const FieldSpec& spec : kFields) object.emplace(spec.names[0], spec.write(config));
  return object;
}

// The span points into kFields, which lives as long as the program, so callers may keep it.
// name_count cuts off the empty spellings; an index of 61 or more gives an empty span.
std::span<const std::string_view> window_config_keys(std::size_t index) {
  if (index >= kFields.size()) return {};
  return std::span<const std::string_view>(kFields[index].names.data(), kFields[index].name_count);
}

}  // namespace veyra::config
