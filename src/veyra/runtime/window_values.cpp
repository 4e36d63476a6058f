/*
 * Turns JSON values sent by pages into the enums, structs and icons that native window requests
 * take. Each reader checks the JSON type first and then looks the text up in a fixed name table or
 * decodes the members one by one. Failures inside the helpers start as config errors, gain the key
 * they occurred under, and leave as runtime errors of kind Json. Cursor names are matched loosely
 * with a fallback, while the other enum names must match exactly. Nothing here keeps mutable
 * state, so a result depends only on the arguments.
 */
#include "veyra/runtime/window_values.hpp"

#include "veyra/config/json_decode.hpp"

#include <fmt/format.h>

#include <array>
#include <utility>

namespace veyra::runtime {
namespace {

// Names are stored in lower case without separators, so "NotAllowed" finds its entry but
// "not-allowed" does not. The array size must equal the number of rows: a larger size would leave
// trailing entries with empty names, which an empty text would then match.
constexpr std::array<std::pair<std::string_view, CursorIcon>, 35> kCursorNames{{
    {"default", CursorIcon::Default},       {"crosshair", CursorIcon::Crosshair},
    {"hand", CursorIcon::Hand},             {"arrow", CursorIcon::Arrow},
    {"move", CursorIcon::Move},             {"text", CursorIcon::Text},
    {"wait", CursorIcon::Wait},             {"help", CursorIcon::Help},
    {"progress", CursorIcon::Progress},     {"notallowed", CursorIcon::NotAllowed},
    {"contextmenu", CursorIcon::ContextMenu}, {"cell", CursorIcon::Cell},
    {"verticaltext", CursorIcon::VerticalText}, {"alias", CursorIcon::Alias},
    {"copy", CursorIcon::Copy},             {"nodrop", CursorIcon::NoDrop},
    {"grab", CursorIcon::Grab},             {"grabbing", CursorIcon::Grabbing},
    {"allscroll", CursorIcon::AllScroll},   {"zoomin", CursorIcon::ZoomIn},
    {"zoomout", CursorIcon::ZoomOut},       {"eresize", CursorIcon::EResize},
    {"nresize", CursorIcon::NResize},       {"neresize", CursorIcon::NeResize},
    {"nwresize", CursorIcon::NwResize},     {"sresize", CursorIcon::SResize},
    {"seresize", CursorIcon::SeResize},     {"swresize", CursorIcon::SwResize},
    {"wresize", CursorIcon::WResize},       {"ewresize", CursorIcon::EwResize},
    {"nsresize", CursorIcon::NsResize},     {"neswresize", CursorIcon::NeswResize},
    {"nwseresize", CursorIcon::NwseResize}, {"colresize", CursorIcon::ColResize},
    {"rowresize", CursorIcon::RowResize},
}};

// Shared by the bare status reader and the state object reader, so both accept the same names. The
// row order is also the order in which an error lists them.
constexpr std::array<std::pair<std::string_view, ProgressStatus>, 5> kProgressStatusNames{{
    {"none", ProgressStatus::None},
    {"normal", ProgressStatus::Normal},
    {"indeterminate", ProgressStatus::Indeterminate},
    {"paused", ProgressStatus::Paused},
    {"error", ProgressStatus::Error},
}};

// Folds only the ASCII letters A to Z, independent of the locale; other bytes must be identical.
// "EResize" equals "eresize".
bool equal_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// Keeps only the message text, so a key has to be attached with within() before the error is
// converted here.
Error json_error(const config::ConfigError& error) { return Error(ErrorKind::Json, error.message()); }

// The text of a JSON string, or an error naming what was expected.
std::expected<std::string_view, Error> text_of(const boost::json::value& v, std::string_view what) {
  if (!v.is_string()) return std::unexpected(json_error(config::json_read::invalid_type(v, what)));
  // The view points into the string held by `v`, so it is usable only while that value lives
  // unchanged.
  return std::string_view(v.get_string());
}

// Case-sensitive lookup: "east" does not match "East". It returns a ConfigError rather than an
// Error so that a caller reading a member can still add the key to it.
template <typename E, std::size_t N>
std::expected<E, config::ConfigError> read_exact(const boost::json::value& v,
                                                 const std::array<std::pair<std::string_view, E>, N>& names,
                                                 std::string_view what) {
  if (!v.is_string()) return std::unexpected(config::json_read::invalid_type(v, what));
  const std::string_view text = v.get_string();
  // Filled during the search itself. The error path is reached only after every name was passed
  // over, so by then the list is complete.
  std::array<std::string_view, N> accepted{};
  for (std::size_t i = 0; i < N; ++i) {
    if (names[i].first == text) return names[i].second;
    accepted[i] = names[i].first;
  }
  return std::unexpected(config::make_error(config::ConfigErrorKind::UnknownVariant, std::string(text),
                                            config::json_read::quoted_list(accepted)));
}

// A member of `o` read into `out` (absent leaves it); an error names the key.
template <typename T>
std::expected<void, Error> read_member(const boost::json::object& o, std::string_view key, T& out) {
  const auto* v = o.if_contains(key);
  if (v == nullptr) return {};
  // Only an absent key is skipped above; a key present with null still goes to the decoder, which
  // decides by the type of `out`.
  if (auto ok = config::json_read::decode(*v, out); !ok) return std::unexpected(json_error(std::move(ok.error()).within(key)));
  return {};
}

}  // namespace

// A linear search that cannot fail, which is why it returns a plain value while the JSON reader
// built on it returns an expected.
CursorIcon cursor_icon_from_text(std::string_view text) {
  for (const auto& [name, icon] : kCursorNames) {
    if (equal_ignoring_case(name, text)) return icon;
  }
  return CursorIcon::Default;
}

std::expected<CursorIcon, Error> read_cursor_icon(const boost::json::value& v) {
  auto text = text_of(v, "a cursor icon name");
  if (!text) return std::unexpected(std::move(text.error()));
  // Only a wrong JSON type is an error; a misspelt name still succeeds with the default icon.
  return cursor_icon_from_text(*text);
}

std::expected<ResizeDirection, Error> read_resize_direction(const boost::json::value& v) {
  static constexpr std::array<std::pair<std::string_view, ResizeDirection>, 8> kNames{{
      {"East", ResizeDirection::East},
      {"North", ResizeDirection::North},
      {"NorthEast", ResizeDirection::NorthEast},
      {"NorthWest", ResizeDirection::NorthWest},
      {"South", ResizeDirection::South},
      {"SouthEast", ResizeDirection::SouthEast},
      {"SouthWest", ResizeDirection::SouthWest},
      {"West", ResizeDirection::West},
  }};
  // The whole value is the name here, so there is no key to add to the error.
  auto read = read_exact(v, kNames, "a resize direction");
  if (!read) return std::unexpected(json_error(read.error()));
  return *read;
}

std::expected<AttentionType, Error> read_user_attention_type(const boost::json::value& v) {
  static constexpr std::array<std::pair<std::string_view, AttentionType>, 2> kNames{{
      {"Critical", AttentionType::Critical},
      {"Informational", AttentionType::Informational},
  }};
  // Three separate failures are told apart: not an object, no "type" member, and a "type" that is
  // not an accepted name. Other members of the object are ignored.
  if (!v.is_object()) return std::unexpected(json_error(config::json_read::invalid_type(v, "an object with a `type`")));
  const auto* type = v.get_object().if_contains("type");
  if (type == nullptr) return std::unexpected(json_error(config::make_error(config::ConfigErrorKind::MissingField, "type")));
  auto read = read_exact(*type, kNames, "a string");
  // The key is added while the error is still a ConfigError, so the message can point at "type"
  // and not at the whole object.
  if (!read) return std::unexpected(json_error(std::move(read.error()).within("type")));
  return *read;
}

std::expected<ProgressStatus, Error> read_progress_bar_status(const boost::json::value& v) {
  auto read = read_exact(v, kProgressStatusNames, "a progress bar status");
  if (!read) return std::unexpected(json_error(read.error()));
  return *read;
}

// Both members are optional, so an empty object yields a default-constructed state.
std::expected<ProgressState, Error> read_progress_bar_state(const boost::json::value& v) {
  if (!v.is_object()) return std::unexpected(json_error(config::json_read::invalid_type(v, "a progress bar state object")));
  const auto& o = v.get_object();
  ProgressState state;
  // A null status counts as absent and leaves the field at its default, whereas the bare status
  // reader rejects null as a wrong type.
  if (const auto* status = o.if_contains("status"); status != nullptr && !status->is_null()) {
    auto read = read_exact(*status, kProgressStatusNames, "a progress bar status");
    if (!read) return std::unexpected(json_error(std::move(read.error()).within("status")));
    state.status = *read;
  }
  if (auto read = read_member(o, "progress", state.progress); !read) return std::unexpected(std::move(read.error()));
  return state;
}

std::expected<WindowSizeConstraints, Error> read_window_size_constraints(const boost::json::value& v) {
  if (!v.is_object()) return std::unexpected(json_error(config::json_read::invalid_type(v, "a size constraints object")));
  const auto& o = v.get_object();
  WindowSizeConstraints c;
  // Pairs each key with a pointer to its field so that one loop fills all four. Reading stops at
  // the first bad member in this order, and the partly filled struct is dropped. How a minimum
  // relates to a maximum is not checked here.
  for (auto [key, field] : {std::pair{"minWidth", &c.min_width}, std::pair{"minHeight", &c.min_height},
                            std::pair{"maxWidth", &c.max_width}, std::pair{"maxHeight", &c.max_height}}) {
    if (auto read = read_member(o, key, *field); !read) return std::unexpected(std::move(read.error()));
  }
  return c;
}

std::optional<std::string> badge_text(std::optional<std::int64_t> count) {
  // Only a missing count gives no text; a count of zero gives "0".
  if (!count) return std::nullopt;
  return fmt::format("{}", *count);
}

// Takes the buffer by value so that it can be moved into the icon without a copy. The buffer must
// hold exactly four bytes for each pixel: 2x2 needs 16 bytes, 15 fail the first check, and 12 pass
// it but give 3 pixels against the expected 4.
std::expected<facility::Icon, Error> make_icon(std::vector<std::uint8_t> rgba, std::uint32_t width,
                                               std::uint32_t height) {
  if (rgba.size() % 4 != 0) {
    return std::unexpected(Error(ErrorKind::InvalidIcon,
                                 fmt::format("The length of the `rgba` argument ({}) isn't divisible by 4, making it "
                                             "impossible to interpret as 32bpp RGBA pixels.",
                                             rgba.size())));
  }
  const auto pixels = rgba.size() / 4;
  // One factor is widened before multiplying, since 65536 x 65536 is 4294967296 and would wrap to
  // 0 in 32 bits, letting an empty buffer match. The product of two 32-bit values always fits in
  // 64 bits.
  const auto expected = static_cast<std::uint64_t>(width) * height;
  if (pixels != expected) {
    return std::unexpected(
        Error(ErrorKind::InvalidIcon,
              fmt::format("The specified dimensions ({}x{}) don't match the number of pixels supplied "
                          "by the `rgba` argument ({}). For those dimensions, the expected "
                          "pixel count is {}.",
                          width, height, pixels, expected)));
  }
  // The buffer is moved only after both checks, because the error messages above still read its
  // size.
  return facility::Icon{std::move(rgba), width, height};
}

}  // namespace veyra::runtime
