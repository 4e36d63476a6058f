#pragma once
// A command's arguments read from a call's payload into its argument record,
// by the record's field table (config/argument_reader.hpp). The error is the
// display text the page receives:
//   "command {} has an argument with no name with a non-optional value"
//   "command {} expected a value for key {} but the IPC call used a bytes payload"
//   "command {} missing required key {}"
//   "invalid args `{}` for command `{}`: {}"
// and, for values kept in application state,
//   "state not managed for field `{}` on command `{}`. You must call `.manage()` before using this command".

#include "veyra/config/argument_reader.hpp"
#include "veyra/ipc/invoke_body.hpp"

#include <fmt/format.h>

#include <array>
#include <cstddef>
#include <expected>
#include <string>
#include <string_view>

namespace veyra::ipc {

template <typename Record, std::size_t N>
std::expected<Record, std::string> read_command_arguments(const std::array<config::ArgumentField<Record>, N>& table,
                                                          std::string_view command, const InvokeBody& payload) {
  auto record = std::holds_alternative<Bytes>(payload)
                    ? config::read_arguments_from_bytes(table)
                    : config::read_arguments(table, std::get<boost::json::value>(payload));
  if (!record) return std::unexpected(record.error().message(command));
  return std::move(*record);
}

inline std::string state_not_managed_text(std::string_view field, std::string_view command) {
  return fmt::format(
      "state not managed for field `{}` on command `{}`. You must call `.manage()` before using this command", field,
      command);
}

}  // namespace veyra::ipc
