#pragma once
// A semantic version: "major.minor.patch", optionally followed by
// "-pre.release" identifiers and "+build" metadata.

#include "veyra/config/config_error.hpp"

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

namespace veyra::config {

struct SemVer {
  std::uint64_t major = 0;
  std::uint64_t minor = 0;
  std::uint64_t patch = 0;
  std::string pre_release{};  // without the "-"; empty when absent
  std::string build{};      // without the "+"; empty when absent

  // Parses the full text; anything else than a well-formed version is an
  // InvalidVersion error. Numbers have no leading zeros (except "0" itself),
  // identifiers are non-empty runs of ASCII letters, digits and "-", numeric
  // pre-release identifiers have no leading zeros.
  static std::expected<SemVer, ConfigError> parse(std::string_view text);

  // "1.0.0", "1.2.3-beta.1+build.5".
  std::string to_text() const;

  friend bool operator==(const SemVer&, const SemVer&) = default;
};

}  // namespace veyra::config
