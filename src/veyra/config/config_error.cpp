/*
 * Renders a configuration error as display text and builds the dotted path to the value that
 * caused it. The place that finds a fault fills kind, subject and detail; each enclosing reader
 * then calls within() on the way out, so the path grows from the innermost key outwards. message()
 * joins the kind's sentence with that path, but only for kinds worded here. Other kinds still
 * carry the path in `field`.
 */
#include "veyra/config/config_error.hpp"

#include <fmt/format.h>

namespace veyra::config {

namespace {

// Whether the kind's text is our own wording (and so may name the field).
bool names_field(ConfigErrorKind kind) {
  // A kind missing from this list falls to the default, so its message leaves the path out even
  // when `field` is set.
  switch (kind) {
    case ConfigErrorKind::UnknownField:
    case ConfigErrorKind::DuplicateField:
    case ConfigErrorKind::MissingField:
    case ConfigErrorKind::InvalidType:
    case ConfigErrorKind::InvalidLength:
    case ConfigErrorKind::InvalidValue:
    case ConfigErrorKind::UnknownVariant:
      return true;
    default:
      return false;
  }
}

// There is no default case, so a compiler that checks enum switches can report a kind that has no
// text.
std::string base_text(const ConfigError& e) {
  switch (e.kind) {
    case ConfigErrorKind::Syntax:
      return fmt::format("invalid JSON: {}", e.detail);
    // The detail goes in without backticks, so the caller has to pass the list of names already
    // quoted.
    case ConfigErrorKind::UnknownField:
      return fmt::format("unknown field `{}`, expected one of {}", e.subject, e.detail);
    case ConfigErrorKind::DuplicateField:
      return fmt::format("duplicate field `{}`", e.subject);
    case ConfigErrorKind::MissingField:
      return fmt::format("missing field `{}`", e.subject);
    case ConfigErrorKind::InvalidType:
      return fmt::format("invalid type: {}, expected {}", e.subject, e.detail);
    case ConfigErrorKind::InvalidLength:
      return fmt::format("invalid length {}, expected {}", e.subject, e.detail);
    case ConfigErrorKind::InvalidValue:
      return fmt::format("invalid value: {}, expected {}", e.subject, e.detail);
    case ConfigErrorKind::UnknownVariant:
      return fmt::format("unknown variant `{}`, expected one of {}", e.subject, e.detail);
    case ConfigErrorKind::WebviewUrlNoVariant:
      return "data did not match any variant of untagged enum WebviewUrlDeserializer";
    case ConfigErrorKind::ColorNoVariant:
      return "data did not match any variant of untagged enum InnerColor";
    case ConfigErrorKind::ColorHexLength:
      return "Invalid hex color length, must be either 3, 6 or 8, for example: #fff, #ffffff, or #ffffffff";
    case ConfigErrorKind::ColorHexDigit:
      return "invalid digit found in string";
    case ConfigErrorKind::PreventOverflowNoVariant:
      return "data did not match any variant of untagged enum PreventOverflowConfig";
    case ConfigErrorKind::InvalidVersion:
      return fmt::format("invalid semantic version `{}`: {}", e.subject, e.detail);
    case ConfigErrorKind::StartingBinarySymlink:
      return "StartingBinary found current_exe() that contains a symlink on a non-allowed platform: " + e.subject;
    case ConfigErrorKind::ExecutablePath:
      return fmt::format("failed to read the path of the running executable: {}", e.detail);
    case ConfigErrorKind::CanonicalPath:
      return fmt::format("failed to resolve the path `{}`: {}", e.subject, e.detail);
  }
  // Reached only when kind holds a value outside the enumerators, for example after a cast.
  return "unknown configuration error";
}

}  // namespace

std::string ConfigError::message() const {
  std::string text = base_text(*this);
  if (!field.empty() && names_field(kind)) {
    text += fmt::format(" in field `{}`", field);
  }
  return text;
}

// Consumes the error, so callers write std::move(error).within(key) and use only the result. Keys
// arrive innermost first: within("x") and then within("trafficLightPosition") give
// "trafficLightPosition.x".
ConfigError ConfigError::within(std::string_view key) && {
  if (field.empty()) {
    field = key;
  } else {
    field = fmt::format("{}.{}", key, field);
  }
  return std::move(*this);
}

}  // namespace veyra::config
