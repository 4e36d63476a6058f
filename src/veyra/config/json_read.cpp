/*
 * Turns single JSON values into checked C++ values: each reader answers with the value or with a
 * ConfigError that says what was found and what was expected. The integer readers share two range
 * checks, read_unsigned and read_signed, and narrow only after those have passed.
 * collect_record_fields settles the shape of a record first: it only points at the field values,
 * and the header's templates then run a reader on each. Those pointers lead into the JSON value,
 * which must outlive them. No state is kept between calls.
 */
#include "veyra/config/json_read.hpp"

#include <fmt/format.h>

#include <cmath>
#include <limits>

namespace veyra::config::json_read {

std::string_view kind_name(const value& v) {
  switch (v.kind()) {
    case boost::json::kind::null:
      return "null";
    case boost::json::kind::bool_:
      return "boolean";
    // Two storage kinds, one word for the user: the parser holds 5 as int64 and
    // 9223372036854775808, which is too large for that, as uint64.
    case boost::json::kind::int64:
    case boost::json::kind::uint64:
      return "integer";
    case boost::json::kind::double_:
      return "floating point";
    case boost::json::kind::string:
      return "string";
    case boost::json::kind::array:
      return "array";
    case boost::json::kind::object:
      return "object";
  }
  return "value";
}

ConfigError invalid_type(const value& v, std::string_view expected) {
  return make_error(ConfigErrorKind::InvalidType, std::string(kind_name(v)), std::string(expected));
}

std::string quoted_list(std::span<const std::string_view> names) {
  std::string text;
  for (const auto name : names) {
    // The text is empty only before the first name, since even an empty name adds its two
    // backquotes. An empty list gives an empty text.
    if (!text.empty()) text += ", ";
    text += fmt::format("`{}`", name);
  }
  return text;
}

std::expected<bool, ConfigError> read_bool(const value& v) {
  // Nothing is converted: 0, 1 and "true" are refused.
  if (const bool* b = v.if_bool()) return *b;
  return std::unexpected(invalid_type(v, "a boolean"));
}

std::expected<double, ConfigError> read_number(const value& v) {
  switch (v.kind()) {
    case boost::json::kind::int64:
      // Integers need no finiteness check, but above 2^53 they may be rounded: 9007199254740993
      // becomes 9007199254740992.
      return static_cast<double>(v.get_int64());
    case boost::json::kind::uint64:
      return static_cast<double>(v.get_uint64());
    case boost::json::kind::double_:
      // The parser reads some texts (`2e308`, `0E8887777`) as infinity or NaN:
      // such a value is not equal to itself and writes back as no JSON at all.
      if (!std::isfinite(v.get_double())) {
        // The kind is right and only the value is not, hence InvalidValue here and InvalidType for
        // other kinds.
        return std::unexpected(
            make_error(ConfigErrorKind::InvalidValue, fmt::format("floating point `{}`", v.get_double()), "a finite number"));
      }
      return v.get_double();
    default:
      return std::unexpected(invalid_type(v, "a number"));
  }
}

std::expected<double, ConfigError> read_size(const value& v) {
  auto n = read_number(v);
  // An error of read_number is passed on unchanged, and `n` must be tested before it is
  // dereferenced. Negative zero passes, as it is not less than 0.
  if (n && *n < 0) {
    return std::unexpected(make_error(ConfigErrorKind::InvalidValue, fmt::format("{} `{}`", kind_name(v), *n),
                                      "a number not below 0"));
  }
  return n;
}

std::expected<std::string, ConfigError> read_string(const value& v) {
  if (const auto* s = v.if_string()) return std::string(*s);
  return std::unexpected(invalid_type(v, "a string"));
}

namespace {

// Takes the number in its own type, so that one above 2^63 - 1 is not printed as a negative.
ConfigError out_of_range(auto found, std::string_view expected) {
  return make_error(ConfigErrorKind::InvalidValue, fmt::format("integer `{}`", found), std::string(expected));
}

// An unsigned integer not above `max`; floats are refused like other types.
std::expected<std::uint64_t, ConfigError> read_unsigned(const value& v, std::uint64_t max, std::string_view expected) {
  if (const auto* i = v.if_int64()) {
    // The sign is tested before the cast: -1 would turn into 18446744073709551615 and pass the
    // limit of read_u64.
    if (*i >= 0 && static_cast<std::uint64_t>(*i) <= max) return static_cast<std::uint64_t>(*i);
    return std::unexpected(out_of_range(*i, expected));
  }
  if (const auto* u = v.if_uint64()) {
    // A value built in code may hold even a small number as uint64, so the limit is checked here
    // as well.
    if (*u <= max) return *u;
    return std::unexpected(out_of_range(*u, expected));
  }
  return std::unexpected(invalid_type(v, expected));
}

// A signed integer from `min` to `max`; floats are refused like other types.
std::expected<std::int64_t, ConfigError> read_signed(const value& v, std::int64_t min, std::int64_t max,
                                                     std::string_view expected) {
  if (const auto* i = v.if_int64()) {
    if (*i >= min && *i <= max) return *i;
    return std::unexpected(out_of_range(*i, expected));
  }
  if (const auto* u = v.if_uint64()) {
    // Compared as unsigned, because 2^63 cast to signed first would turn negative and slip under
    // `max`. This needs a `max` that is not negative, and leaves out `min` because both callers
    // pass a negative one.
    if (*u <= static_cast<std::uint64_t>(max)) return static_cast<std::int64_t>(*u);
    return std::unexpected(out_of_range(*u, expected));
  }
  return std::unexpected(invalid_type(v, expected));
}

}  // namespace

std::expected<std::uint8_t, ConfigError> read_byte(const value& v) {
  // 255 passes and 256 is refused, so the cast below loses nothing. 1.0 is refused too, as a
  // floating point.
  auto n = read_unsigned(v, std::numeric_limits<std::uint8_t>::max(), "an integer from 0 to 255");
  if (!n) return std::unexpected(std::move(n.error()));
  return static_cast<std::uint8_t>(*n);
}

std::expected<std::uint32_t, ConfigError> read_u32(const value& v) {
  auto n = read_unsigned(v, std::numeric_limits<std::uint32_t>::max(), "an integer from 0 to 4294967295");
  if (!n) return std::unexpected(std::move(n.error()));
  return static_cast<std::uint32_t>(*n);
}

std::expected<std::uint64_t, ConfigError> read_u64(const value& v) {
  // With the largest limit the range test refuses only negative integers.
  return read_unsigned(v, std::numeric_limits<std::uint64_t>::max(), "an integer from 0 to 18446744073709551615");
}

std::expected<std::int32_t, ConfigError> read_i32(const value& v) {
  auto n = read_signed(v, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max(),
                       "an integer from -2147483648 to 2147483647");
  if (!n) return std::unexpected(std::move(n.error()));
  return static_cast<std::int32_t>(*n);
}

std::expected<std::int64_t, ConfigError> read_i64(const value& v) {
  // Any stored int64 passes these limits; among integers only a uint64 above them is refused, such
  // as 9223372036854775808.
  return read_signed(v, std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max(),
                     "an integer from -9223372036854775808 to 9223372036854775807");
}

// Sets out[i] to the value for names[i]. `out` needs room for every name and must hold null
// pointers on entry, since the object form writes only the fields it meets; record_fields provides
// both.
std::expected<void, ConfigError> collect_record_fields(const value& v, std::span<const std::string_view> names,
                                                       std::string_view record, std::span<const value*> out) {
  if (const auto* array = v.if_array()) {
    // The sizes must match before the loop indexes the array. [1] for the two names of a position
    // reports 1 found and "struct LogicalPosition with 2 elements" expected.
    if (array->size() != names.size()) {
      return std::unexpected(make_error(ConfigErrorKind::InvalidLength, std::to_string(array->size()),
                                        fmt::format("{} with {} elements", record, names.size())));
    }
    for (std::size_t i = 0; i < names.size(); ++i) out[i] = &(*array)[i];
    return {};
  }
  if (const auto* object = v.if_object()) {
    for (const auto& entry : *object) {
      const std::string_view key = entry.key();
      std::size_t i = 0;
      while (i < names.size() && names[i] != key) ++i;
      // The search ran past the last name, so the key is unknown; names match exactly, case
      // included. Entries before it may already be in `out`, which is of no use after an error.
      if (i == names.size()) {
        return std::unexpected(make_error(ConfigErrorKind::UnknownField, std::string(key), quoted_list(names)));
      }
      // A field written as null gets a pointer to a null value, which differs from the null
      // pointer of an absent field.
      out[i] = &entry.value();
    }
    // Missing fields are no error here: {} succeeds with every pointer null, and read_required
    // later reports MissingField.
    return {};
  }
  return std::unexpected(invalid_type(v, record));
}

}  // namespace veyra::config::json_read
