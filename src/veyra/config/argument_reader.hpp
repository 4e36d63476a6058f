#pragma once
// The arguments of a command, read from its payload into a plain record. A
// field table drives the reading: one row per argument, under its camelCase
// key as pages send it. A row whose member is a std::optional may be absent or
// null; every other row is required. Keys the table does not name are
// ignored, and a payload that is not an object has no keys. The first row
// that fails answers, naming its key; the record is answered only whole.
//
//   struct SetTitleArgs {
//     std::string title;
//     std::optional<std::string> label;
//   };
//   constexpr std::array kSetTitleArgs{argument<&SetTitleArgs::title>("title"),
//                                      argument<&SetTitleArgs::label>("label")};
//   auto args = read_arguments(kSetTitleArgs, payload);  // errors: message("set_title")

#include "veyra/config/argument_error.hpp"
#include "veyra/config/json_decode.hpp"

#include <boost/json/value.hpp>

#include <array>
#include <cstddef>
#include <expected>
#include <optional>
#include <string_view>

namespace veyra::config {

template <typename Record>
struct ArgumentField {
  std::string_view key;
  bool required = true;
  json_read::DecodeResult (*read)(const boost::json::value&, Record&) = nullptr;
};

namespace argument_detail {

template <typename>
struct Member;
template <typename Record, typename Value>
struct Member<Value Record::*> {
  using record = Record;
  using value = Value;
};

template <typename T>
inline constexpr bool kOptional = false;
template <typename T>
inline constexpr bool kOptional<std::optional<T>> = true;

}  // namespace argument_detail

// The row of the record member `Field`, read by the shared decode overloads.
template <auto Field>
constexpr auto argument(std::string_view key) {
  using M = argument_detail::Member<decltype(Field)>;
  using Record = typename M::record;
  return ArgumentField<Record>{key, !argument_detail::kOptional<typename M::value>,
                               [](const boost::json::value& v, Record& record) -> json_read::DecodeResult {
                                 return json_read::decode(v, record.*Field);
                               }};
}

template <typename Record, std::size_t N>
std::expected<Record, ArgumentError> read_arguments(const std::array<ArgumentField<Record>, N>& table,
                                                    const boost::json::value& payload) {
  Record record{};
  const auto* object = payload.if_object();
  for (const auto& row : table) {
    if (row.key.empty()) {
      if (row.required) return std::unexpected(make_argument_error(ArgumentErrorKind::UnnamedRequired));
      continue;
    }
    const boost::json::value* found = object != nullptr ? object->if_contains(row.key) : nullptr;
    if (found == nullptr) {
      if (row.required) return std::unexpected(make_argument_error(ArgumentErrorKind::MissingKey, row.key));
      continue;
    }
    if (auto ok = row.read(*found, record); !ok) {
      return std::unexpected(make_argument_error(ArgumentErrorKind::InvalidValue, row.key, std::move(ok.error())));
    }
  }
  return record;
}

// The arguments of a call that carried raw bytes: no key has a value, and a
// keyed row fails whether or not it is required (bytes cannot stand for an
// optional key left out), so the first keyed row answers. A record without
// keyed rows reads as its defaults.
template <typename Record, std::size_t N>
std::expected<Record, ArgumentError> read_arguments_from_bytes(const std::array<ArgumentField<Record>, N>& table) {
  for (const auto& row : table) {
    if (row.key.empty()) {
      if (row.required) return std::unexpected(make_argument_error(ArgumentErrorKind::UnnamedRequired));
      continue;
    }
    return std::unexpected(make_argument_error(ArgumentErrorKind::BytesPayload, row.key));
  }
  return Record{};
}

}  // namespace veyra::config
