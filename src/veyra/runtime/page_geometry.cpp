/*
 * Turns the JSON a page sends for a position, a size, a length or a set of size limits into typed
 * geometry, and holds such geometry to what a display can show. Reading goes from the outside in:
 * the single unit key is settled first, then the value under it is read as integers for physical
 * units or as doubles for logical ones, and the first failure ends the read. The readers check
 * form and type but do not clamp; that is left to clamp_to_display, or to to_logical_limits for
 * size limits. No state is kept between calls.
 */
#include "veyra/runtime/page_geometry.hpp"

#include "veyra/config/json_read.hpp"

#include <algorithm>
#include <array>
#include <string_view>

namespace veyra::runtime {
namespace {

namespace jr = config::json_read;
using config::ConfigError;
using config::ConfigErrorKind;

constexpr std::array<std::string_view, 2> kUnits{"Physical", "Logical"};
// A double, so that std::clamp and std::min can compare it with logical values without mixing
// types; 32767 is exact in a double.
constexpr double kMax = kMaxDisplayExtent;
// -32767 - 1 = -32768: a signed 16-bit range reaches one further below zero than above it.
constexpr double kMin = -kMax - 1;

// The one member of a unit object: its unit (true for physical) and value.
struct UnitMember {
  bool physical = false;
  // Points into the JSON value given to unit_member, which must outlive this struct.
  const boost::json::value* value = nullptr;
};

std::expected<UnitMember, ConfigError> unit_member(const boost::json::value& v, std::string_view what) {
  const auto* object = v.if_object();
  if (object == nullptr) return std::unexpected(jr::invalid_type(v, what));
  // Exactly one member makes the unit unambiguous and the dereference of begin() below valid. An
  // empty object is reported with length 0, one that gives both units with length 2.
  if (object->size() != 1) {
    return std::unexpected(config::make_error(ConfigErrorKind::InvalidLength, std::to_string(object->size()),
                                              "an object with exactly one member, `Physical` or `Logical`"));
  }
  const auto& [key, inner] = *object->begin();
  if (key == "Physical") return UnitMember{true, &inner};
  if (key == "Logical") return UnitMember{false, &inner};
  return std::unexpected(
      config::make_error(ConfigErrorKind::UnknownVariant, std::string(key), jr::quoted_list(kUnits)));
}

// Two numbers of a pair record ({a, b} or [a, b]), each read by `read`.
template <typename Read>
auto read_pair(const boost::json::value& v, const std::array<std::string_view, 2>& names, std::string_view record,
               Read read) -> std::expected<std::array<typename decltype(read(v))::value_type, 2>, ConfigError> {
  // Index 0 of the fields is read under names[0] and index 1 under names[1]. The second is not
  // read once the first has failed, so one error is reported at a time.
  auto fields = jr::record_fields(v, names, record);
  if (!fields) return std::unexpected(std::move(fields.error()));
  auto first = jr::read_required((*fields)[0], names[0], read);
  if (!first) return std::unexpected(std::move(first.error()));
  auto second = jr::read_required((*fields)[1], names[1], read);
  if (!second) return std::unexpected(std::move(second.error()));
  return std::array{*first, *second};
}

// The pair fills Physical or Logical by position, so `names` must follow the order of the members
// in those types. The braces refuse narrowing: read_physical has to yield an integer type that
// fits the physical members. Errors from inside the pair are given the unit as context; errors
// about the unit object itself are not.
template <typename Result, typename Physical, typename Logical>
std::expected<Result, ConfigError> read_unit_pair(const boost::json::value& v, std::string_view what,
                                                  const std::array<std::string_view, 2>& names,
                                                  std::string_view record, auto read_physical) {
  auto member = unit_member(v, what);
  if (!member) return std::unexpected(std::move(member.error()));
  const std::string_view unit = member->physical ? "Physical" : "Logical";
  if (member->physical) {
    auto pair = read_pair(*member->value, names, record, read_physical);
    if (!pair) return std::unexpected(std::move(pair.error()).within(unit));
    return Result{Physical{(*pair)[0], (*pair)[1]}};
  }
  auto pair = read_pair(*member->value, names, record, jr::read_number);
  if (!pair) return std::unexpected(std::move(pair.error()).within(unit));
  return Result{Logical{(*pair)[0], (*pair)[1]}};
}

// For lengths, which have no negative range: -5 gives 0, and 40000 gives 32767.
double clamp_length(double v) { return std::clamp(v, 0.0, kMax); }

}  // namespace

Size clamp_to_display(const Size& size) {
  if (const auto* p = std::get_if<PhysicalSize<std::uint32_t>>(&size)) {
    // Physical sizes are unsigned, so only the upper bound needs applying: 40000 by 600 becomes
    // 32767 by 600. The cast gives std::min two arguments of one type.
    constexpr auto limit = static_cast<std::uint32_t>(kMaxDisplayExtent);
    return PhysicalSize<std::uint32_t>{std::min(p->width, limit), std::min(p->height, limit)};
  }
  // The physical case has returned by now. A further alternative in Size would make this std::get
  // throw.
  const auto& l = std::get<LogicalSize<double>>(size);
  return LogicalSize<double>{clamp_length(l.width), clamp_length(l.height)};
}

// Keeps the unit it is given and, unlike the size overload, lets negative coordinates through down
// to -32768: a physical x of -40000 becomes -32768, while -200 stays.
Position clamp_to_display(const Position& position) {
  if (const auto* p = std::get_if<PhysicalPosition<std::int32_t>>(&position)) {
    return PhysicalPosition<std::int32_t>{std::clamp(p->x, -kMaxDisplayExtent - 1, kMaxDisplayExtent),
                                          std::clamp(p->y, -kMaxDisplayExtent - 1, kMaxDisplayExtent)};
  }
  const auto& l = std::get<LogicalPosition<double>>(position);
  return LogicalPosition<double>{std::clamp(l.x, kMin, kMax), std::clamp(l.y, kMin, kMax)};
}

std::expected<Position, ConfigError> read_position(const boost::json::value& v) {
  return read_unit_pair<Position, PhysicalPosition<std::int32_t>, LogicalPosition<double>>(
      v, "a position", {"x", "y"}, "position", jr::read_i32);
}

// A negative physical width is an error from read_u32, not a value raised to 0.
std::expected<Size, ConfigError> read_size(const boost::json::value& v) {
  return read_unit_pair<Size, PhysicalSize<std::uint32_t>, LogicalSize<double>>(
      v, "a size", {"width", "height"}, "size", jr::read_u32);
}

// The value under the unit is a bare number, so this does not go through read_unit_pair. The type
// of the number alone records the unit in the result: std::int32_t means physical, double means
// logical.
std::expected<PixelLength, ConfigError> read_pixel_length(const boost::json::value& v) {
  auto member = unit_member(v, "a pixel length");
  if (!member) return std::unexpected(std::move(member.error()));
  if (member->physical) {
    auto n = jr::read_i32(*member->value);
    if (!n) return std::unexpected(std::move(n.error()).within("Physical"));
    return PixelLength{*n};
  }
  auto n = jr::read_number(*member->value);
  if (!n) return std::unexpected(std::move(n.error()).within("Logical"));
  return PixelLength{*n};
}

bool SizeConstraintsForm::needs_scale() const {
  for (const auto* m : {&min_width, &min_height, &max_width, &max_height}) {
    // The first test skips absent limits, so an empty form, or one with logical limits only,
    // answers false.
    if (*m && std::holds_alternative<std::int32_t>(**m)) return true;
  }
  return false;
}

std::expected<SizeConstraintsForm, ConfigError> read_size_constraints(const boost::json::value& v) {
  const auto* object = v.if_object();
  if (object == nullptr) return std::unexpected(jr::invalid_type(v, "a size constraints object"));
  SizeConstraintsForm form;
  // Each key is paired with the address of the form member it fills, so a new limit needs one more
  // pair here. Members with other keys are not looked at.
  for (auto [key, member] : {std::pair{"minWidth", &form.min_width}, std::pair{"minHeight", &form.min_height},
                             std::pair{"maxWidth", &form.max_width}, std::pair{"maxHeight", &form.max_height}}) {
    const auto* field = object->if_contains(key);
    auto read = jr::read_absent_or(field, key, read_pixel_length);
    if (!read) return std::unexpected(std::move(read.error()));
    *member = *read;
  }
  return form;
}

WindowSizeConstraints to_logical_limits(const SizeConstraintsForm& form, double scale_factor) {
  // An absent limit stays absent and does not become 0. The scale factor is used for physical
  // lengths only, which is why a form whose needs_scale() is false converts without a real one.
  auto logical = [scale_factor](const std::optional<PixelLength>& length) -> std::optional<double> {
    if (!length) return std::nullopt;
    if (const auto* physical = std::get_if<std::int32_t>(&*length)) {
      // The cap comes before the division, in physical pixels: 40000 at scale 2 gives 32767 / 2 =
      // 16383.5, not 20000. The outer clamp is still needed, as a scale of 0.5 doubles 32767 to
      // 65534, and a negative length must end at 0.
      return clamp_length(std::min<double>(*physical, kMax) / checked_scale_factor(scale_factor));
    }
    return clamp_length(std::get<double>(*length));
  };
  return WindowSizeConstraints{logical(form.min_width), logical(form.min_height), logical(form.max_width),
                               logical(form.max_height)};
}

}  // namespace veyra::runtime
