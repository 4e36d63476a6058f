#pragma once
// A command's arguments read from a call's payload into its argument record,
// by the record's field table (config/argument_reader.hpp), and the values a
// command takes from application state. The errors are the display texts the
// page receives (bridge_text.hpp): an argument with no name that must have a
// value, a keyed argument of a bytes payload, a missing key, a value that does
// not read, and a state value that is not kept.

#include "veyra/config/argument_reader.hpp"
#include "veyra/core/state_manager.hpp"
#include "veyra/ipc/bridge_text.hpp"
#include "veyra/ipc/invoke_body.hpp"

#include <array>
#include <cstddef>
#include <expected>
#include <functional>
#include <string>
#include <string_view>

namespace veyra::ipc {

// The text of an argument error for a call of `command`.
inline std::string argument_error_text(const config::ArgumentError& error, std::string_view command) {
  using config::ArgumentErrorKind;
  switch (error.kind) {
    case ArgumentErrorKind::UnnamedRequired: return bridge_text(BridgeText::UnnamedArgument, {command});
    case ArgumentErrorKind::BytesPayload: return bridge_text(BridgeText::BytesPayload, {command, error.key});
    case ArgumentErrorKind::MissingKey: return bridge_text(BridgeText::MissingKey, {command, error.key});
    case ArgumentErrorKind::InvalidValue:
      return bridge_text(BridgeText::InvalidArgs, {error.key, command, error.cause.message()});
  }
  return bridge_text(BridgeText::InvalidArgs, {error.key, command, ""});
}

template <typename Record, std::size_t N>
std::expected<Record, std::string> read_command_arguments(const std::array<config::ArgumentField<Record>, N>& table,
                                                          std::string_view command, const InvokeBody& payload) {
  auto record = std::holds_alternative<Bytes>(payload)
                    ? config::read_arguments_from_bytes(table)
                    : config::read_arguments(table, std::get<boost::json::value>(payload));
  if (!record) return std::unexpected(argument_error_text(record.error(), command));
  return std::move(*record);
}

// The T the application keeps in `state`, taken by `command` as its argument
// `field`; when none is kept, the state-not-managed text.
template <typename T>
std::expected<std::reference_wrapper<T>, std::string> managed_state(const StateManager& state, std::string_view field,
                                                                    std::string_view command) {
  if (T* value = state.template try_get<T>()) return std::ref(*value);
  return std::unexpected(bridge_text(BridgeText::StateNotManaged, {field, command}));
}

}  // namespace veyra::ipc
