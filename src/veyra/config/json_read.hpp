#pragma once
// Typed reading of JSON values for the configuration records: the shared
// helpers behind every reader of this folder. Errors name what was found and
// what was expected; callers add the key with ConfigError::within.

#include "veyra/config/config_error.hpp"

#include <boost/json.hpp>

#include <array>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace veyra::config::json_read {

using boost::json::value;

// The one vocabulary for the kind of a JSON value in error texts: "string",
// "integer", "floating point", "boolean", "null", "array", "object".
std::string_view kind_name(const value& v);

// An InvalidType error for `v`.
ConfigError invalid_type(const value& v, std::string_view expected);

// "`a`, `b`, `c`": a list of accepted names for error texts.
std::string quoted_list(std::span<const std::string_view> names);

std::expected<bool, ConfigError> read_bool(const value& v);
// Any finite JSON number, as a 64-bit float.
std::expected<double, ConfigError> read_number(const value& v);
// A finite number not below 0: a length.
std::expected<double, ConfigError> read_size(const value& v);
std::expected<std::string, ConfigError> read_string(const value& v);
// An integer from 0 to 255.
std::expected<std::uint8_t, ConfigError> read_byte(const value& v);
// An integer from 0 to 2^32 - 1.
std::expected<std::uint32_t, ConfigError> read_u32(const value& v);
// An integer from 0 to 2^64 - 1.
std::expected<std::uint64_t, ConfigError> read_u64(const value& v);
// An integer from -2^31 to 2^31 - 1.
std::expected<std::int32_t, ConfigError> read_i32(const value& v);
// An integer from -2^63 to 2^63 - 1.
std::expected<std::int64_t, ConfigError> read_i64(const value& v);

// Null reads as absent, anything else through `read`.
template <typename Read>
auto read_optional(const value& v, Read read)
    -> std::expected<std::optional<typename decltype(read(v))::value_type>, ConfigError> {
  using T = typename decltype(read(v))::value_type;
  if (v.is_null()) return std::optional<T>{};
  auto inner = read(v);
  if (!inner) return std::unexpected(std::move(inner.error()));
  return std::optional<T>{std::move(*inner)};
}

// A name out of a fixed table, compared exactly; the enumeration's values are
// the table's indexes.
template <typename Enum, std::size_t N>
std::expected<Enum, ConfigError> read_name(const value& v, const std::array<std::string_view, N>& names) {
  if (!v.is_string()) return std::unexpected(invalid_type(v, "a string"));
  const std::string_view text = v.get_string();
  for (std::size_t i = 0; i < N; ++i) {
    if (names[i] == text) return static_cast<Enum>(i);
  }
  return std::unexpected(make_error(ConfigErrorKind::UnknownVariant, std::string(text), quoted_list(names)));
}

// The field values of a small record given as an object with its field names
// or as an array of exactly its fields in order. Absent fields are null
// pointers. Unknown keys are refused; `record` names the record in errors.
template <std::size_t N>
using RecordFields = std::array<const value*, N>;

std::expected<void, ConfigError> collect_record_fields(const value& v, std::span<const std::string_view> names,
                                                       std::string_view record, std::span<const value*> out);

template <std::size_t N>
std::expected<RecordFields<N>, ConfigError> record_fields(const value& v, const std::array<std::string_view, N>& names,
                                                          std::string_view record) {
  RecordFields<N> fields{};
  if (auto ok = collect_record_fields(v, names, record, fields); !ok) return std::unexpected(std::move(ok.error()));
  return fields;
}

// A required field out of record_fields: MissingField when absent, else
// `read`'s answer with the field's name added to its error.
template <typename Read>
auto read_required(const value* field, std::string_view name, Read read) -> decltype(read(*field)) {
  if (field == nullptr) return std::unexpected(make_error(ConfigErrorKind::MissingField, std::string(name)));
  auto result = read(*field);
  if (!result) return std::unexpected(std::move(result.error()).within(name));
  return result;
}

// An optional field out of record_fields: absent or null reads as absent.
template <typename Read>
auto read_absent_or(const value* field, std::string_view name, Read read)
    -> std::expected<std::optional<typename decltype(read(*field))::value_type>, ConfigError> {
  using T = typename decltype(read(*field))::value_type;
  if (field == nullptr) return std::optional<T>{};
  auto result = read_optional(*field, read);
  if (!result) return std::unexpected(std::move(result.error()).within(name));
  return result;
}

}  // namespace veyra::config::json_read
