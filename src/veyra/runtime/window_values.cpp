#include "veyra/runtime/window_values.hpp"

#include <fmt/format.h>

#include <array>
#include <utility>

namespace veyra::runtime {
namespace {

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

bool equal_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

Error json_error(std::string cause) { return Error(ErrorKind::Json, std::move(cause)); }

// The text of a JSON string, or an error naming what was expected.
std::expected<std::string_view, Error> text_of(const boost::json::value& v, std::string_view what) {
  if (!v.is_string()) return std::unexpected(json_error(fmt::format("invalid type: expected {}", what)));
  return std::string_view(v.get_string());
}

template <typename E, std::size_t N>
std::expected<E, Error> read_exact(const boost::json::value& v, const std::array<std::pair<std::string_view, E>, N>& names,
                                   std::string_view what) {
  auto text = text_of(v, what);
  if (!text) return std::unexpected(std::move(text.error()));
  for (const auto& [name, value] : names) {
    if (name == *text) return value;
  }
  return std::unexpected(json_error(fmt::format("unknown variant `{}`, expected {}", *text, what)));
}

std::expected<std::optional<double>, Error> optional_number(const boost::json::object& o, std::string_view key) {
  const auto* v = o.if_contains(key);
  if (v == nullptr || v->is_null()) return std::nullopt;
  if (!v->is_number()) return std::unexpected(json_error(fmt::format("invalid type for `{}`: expected a number", key)));
  return v->to_number<double>();
}

}  // namespace

CursorIcon cursor_icon_from_text(std::string_view text) {
  for (const auto& [name, icon] : kCursorNames) {
    if (equal_ignoring_case(name, text)) return icon;
  }
  return CursorIcon::Default;
}

std::expected<CursorIcon, Error> read_cursor_icon(const boost::json::value& v) {
  auto text = text_of(v, "a cursor icon name");
  if (!text) return std::unexpected(std::move(text.error()));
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
  return read_exact(v, kNames, "a resize direction");
}

std::expected<AttentionType, Error> read_user_attention_type(const boost::json::value& v) {
  static constexpr std::array<std::pair<std::string_view, AttentionType>, 2> kNames{{
      {"Critical", AttentionType::Critical},
      {"Informational", AttentionType::Informational},
  }};
  if (!v.is_object()) return std::unexpected(json_error("invalid type: expected an object with a `type`"));
  const auto* type = v.get_object().if_contains("type");
  if (type == nullptr) return std::unexpected(json_error("missing field `type`"));
  return read_exact(*type, kNames, "`Critical` or `Informational`");
}

std::expected<ProgressStatus, Error> read_progress_bar_status(const boost::json::value& v) {
  static constexpr std::array<std::pair<std::string_view, ProgressStatus>, 5> kNames{{
      {"none", ProgressStatus::None},
      {"normal", ProgressStatus::Normal},
      {"indeterminate", ProgressStatus::Indeterminate},
      {"paused", ProgressStatus::Paused},
      {"error", ProgressStatus::Error},
  }};
  return read_exact(v, kNames, "a progress bar status");
}

std::expected<ProgressState, Error> read_progress_bar_state(const boost::json::value& v) {
  if (!v.is_object()) return std::unexpected(json_error("invalid type: expected a progress bar state object"));
  const auto& o = v.get_object();
  ProgressState state;
  if (const auto* status = o.if_contains("status"); status != nullptr && !status->is_null()) {
    auto read = read_progress_bar_status(*status);
    if (!read) return std::unexpected(std::move(read.error()));
    state.status = *read;
  }
  if (const auto* progress = o.if_contains("progress"); progress != nullptr && !progress->is_null()) {
    if (progress->is_uint64()) {
      state.progress = progress->get_uint64();
    } else if (progress->is_int64() && progress->get_int64() >= 0) {
      state.progress = static_cast<std::uint64_t>(progress->get_int64());
    } else {
      return std::unexpected(json_error("invalid type for `progress`: expected an unsigned integer"));
    }
  }
  return state;
}

std::expected<WindowSizeConstraints, Error> read_window_size_constraints(const boost::json::value& v) {
  if (!v.is_object()) return std::unexpected(json_error("invalid type: expected a size constraints object"));
  const auto& o = v.get_object();
  WindowSizeConstraints c;
  for (auto [key, field] : {std::pair{"minWidth", &c.min_width}, std::pair{"minHeight", &c.min_height},
                            std::pair{"maxWidth", &c.max_width}, std::pair{"maxHeight", &c.max_height}}) {
    auto read = optional_number(o, key);
    if (!read) return std::unexpected(std::move(read.error()));
    *field = *read;
  }
  return c;
}

std::optional<std::string> badge_text(std::optional<std::int64_t> count) {
  if (!count) return std::nullopt;
  return fmt::format("{}", *count);
}

std::expected<facility::Icon, Error> make_icon(std::vector<std::uint8_t> rgba, std::uint32_t width,
                                               std::uint32_t height) {
  if (rgba.size() % 4 != 0) {
    return std::unexpected(Error(ErrorKind::InvalidIcon,
                                 fmt::format("{} bytes of RGBA data do not make whole 4-byte pixels", rgba.size())));
  }
  const auto pixels = rgba.size() / 4;
  const auto expected = static_cast<std::uint64_t>(width) * height;
  if (pixels != expected) {
    return std::unexpected(Error(ErrorKind::InvalidIcon,
                                 fmt::format("{}x{} needs {} pixels but {} were given", width, height, expected, pixels)));
  }
  return facility::Icon{std::move(rgba), width, height};
}

}  // namespace veyra::runtime
