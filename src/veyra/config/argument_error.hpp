#pragma once
// Why a command's arguments could not be read. The page's texts, which name
// the command as well, are the bridge's (ipc/arguments.hpp).

#include "veyra/config/config_error.hpp"

#include <cstdint>
#include <string>
#include <string_view>

namespace veyra::config {

enum class ArgumentErrorKind : std::uint8_t {
  UnnamedRequired,  // a table row with an empty key reads a required value
  BytesPayload,     // the call carried raw bytes where a keyed value was wanted; key: the first key
  MissingKey,       // key: the required key that is absent
  InvalidValue,     // key: the key whose value did not read; cause: why
};

inline constexpr ArgumentErrorKind kAllArgumentErrorKinds[] = {
    ArgumentErrorKind::UnnamedRequired,
    ArgumentErrorKind::BytesPayload,
    ArgumentErrorKind::MissingKey,
    ArgumentErrorKind::InvalidValue,
};

struct ArgumentError {
  ArgumentErrorKind kind{};
  std::string key{};
  ConfigError cause{};  // InvalidValue only

  friend bool operator==(const ArgumentError&, const ArgumentError&) = default;
};

inline ArgumentError make_argument_error(ArgumentErrorKind kind, std::string_view key = {}, ConfigError cause = {}) {
  return ArgumentError{kind, std::string(key), std::move(cause)};
}

}  // namespace veyra::config
