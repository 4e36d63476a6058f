#pragma once
// Errors of the configuration layer: reading configuration records from JSON,
// parsing version texts and the platform lookups (starting executable,
// resource directory). Each kind has one fixed display text, see
// config_error.cpp; `subject` and `detail` fill the kinds whose text names a
// key, a value or a path.

#include <cstdint>
#include <string>
#include <string_view>

namespace veyra::config {

enum class ConfigErrorKind : std::uint8_t {
  Syntax,                    // the text is not JSON; detail: the parser's message
  UnknownField,              // subject: the key; detail: the accepted keys
  DuplicateField,            // subject: the key's first spelling
  MissingField,              // subject: the key
  InvalidType,               // subject: what was found; detail: what was expected
  InvalidLength,             // subject: the length found; detail: what was expected
  InvalidValue,              // subject: the value found; detail: what was expected
  UnknownVariant,            // subject: the name; detail: the accepted names
  WebviewUrlNoVariant,       // fixed text
  ColorNoVariant,            // fixed text
  ColorHexLength,            // fixed text
  ColorHexDigit,             // fixed text
  PreventOverflowNoVariant,  // fixed text
  InvalidVersion,            // subject: the text; detail: what is wrong with it
  StartingBinarySymlink,     // subject: the path
  ExecutablePath,            // detail: the operating system's message
  CanonicalPath,             // subject: the path; detail: the operating system's message
};

// Every kind, in declaration order (for tests and tables).
inline constexpr ConfigErrorKind kAllConfigErrorKinds[] = {
    ConfigErrorKind::Syntax,
    ConfigErrorKind::UnknownField,
    ConfigErrorKind::DuplicateField,
    ConfigErrorKind::MissingField,
    ConfigErrorKind::InvalidType,
    ConfigErrorKind::InvalidLength,
    ConfigErrorKind::InvalidValue,
    ConfigErrorKind::UnknownVariant,
    ConfigErrorKind::WebviewUrlNoVariant,
    ConfigErrorKind::ColorNoVariant,
    ConfigErrorKind::ColorHexLength,
    ConfigErrorKind::ColorHexDigit,
    ConfigErrorKind::PreventOverflowNoVariant,
    ConfigErrorKind::InvalidVersion,
    ConfigErrorKind::StartingBinarySymlink,
    ConfigErrorKind::ExecutablePath,
    ConfigErrorKind::CanonicalPath,
};

struct ConfigError {
  ConfigErrorKind kind{};
  std::string subject{};
  std::string detail{};
  // Where in a record the fault was found ("trafficLightPosition.x"); only the
  // kinds with our own wording mention it, the fixed texts stay as they are.
  std::string field{};

  // The display text.
  std::string message() const;

  // Adds `key` in front of the field path (used while unwinding nested reads).
  ConfigError within(std::string_view key) &&;

  friend bool operator==(const ConfigError&, const ConfigError&) = default;
};

inline ConfigError make_error(ConfigErrorKind kind, std::string subject = {}, std::string detail = {}) {
  return ConfigError{kind, std::move(subject), std::move(detail), {}};
}

}  // namespace veyra::config
