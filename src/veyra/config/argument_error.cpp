/*
 * Builds the message for a failed argument read, combining the stored kind, key and cause with the
 * command name that the caller supplies.
 */
#include "veyra/config/argument_error.hpp"

#include <fmt/format.h>

namespace veyra::config {

std::string ArgumentError::message(std::string_view command) const {
  switch (kind) {
    case ArgumentErrorKind::UnnamedRequired:
      return fmt::format("command {} has an argument with no name with a non-optional value", command);
    case ArgumentErrorKind::BytesPayload:
      return fmt::format("command {} expected a value for key {} but the IPC call used a bytes payload", command, key);
    case ArgumentErrorKind::MissingKey:
      return fmt::format("command {} missing required key {}", command, key);
    case ArgumentErrorKind::InvalidValue:
      return fmt::format("invalid args `{}` for command `{}`: {}", key, command, cause.message());
  }
  // Reached only if kind holds a value outside the enumerators; the switch has no default, so
  // compilers can warn about an unhandled one.
  return fmt::format("invalid args for command `{}`", command);
}

}  // namespace veyra::config
