/*
 * Parses version text such as 1.2.3-rc.1+build.5 and writes it back. Parsing cuts from the right,
 * first the build metadata, then the pre-release, until just the three numbers remain. The two
 * suffixes are stored without their + and -, which to_text puts back, and an empty one means
 * absent.
 */
#include "veyra/config/semver.hpp"

#include <fmt/format.h>

#include <limits>
#include <optional>

namespace veyra::config {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_identifier_char(char c) {
  return is_digit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
}

// A number without leading zeros that fits in 64 bits.
std::optional<std::uint64_t> parse_number(std::string_view text) {
  // "0" is accepted but "01" is not; the empty text comes from input like "1..3".
  if (text.empty() || (text.size() > 1 && text.front() == '0')) return std::nullopt;
  std::uint64_t n = 0;
  for (const char c : text) {
    if (!is_digit(c)) return std::nullopt;
    const auto digit = static_cast<std::uint64_t>(c - '0');
    // Tested before multiplying, since unsigned overflow would wrap silently. After
    // 1844674407370955161 a digit 5 still fits, giving the 64-bit maximum, while a 6 is refused.
    if (n > (std::numeric_limits<std::uint64_t>::max() - digit) / 10) return std::nullopt;
    n = n * 10 + digit;
  }
  return n;
}

// Dot-separated non-empty identifiers; numeric ones without leading zeros
// when `numeric_rule` is set (pre-release).
bool valid_identifiers(std::string_view text, bool numeric_rule) {
  if (text.empty()) return false;
  while (true) {
    const std::size_t dot = text.find('.');
    const std::string_view id = text.substr(0, dot);
    if (id.empty()) return false;
    bool all_digits = true;
    for (const char c : id) {
      if (!is_identifier_char(c)) return false;
      all_digits = all_digits && is_digit(c);
    }
    // In a pre-release "0" and "0a" pass but "01" does not; build metadata may hold "01".
    if (numeric_rule && all_digits && id.size() > 1 && id.front() == '0') return false;
    if (dot == std::string_view::npos) return true;
    // After a trailing dot the rest is empty, so the next round refuses "rc.".
    text.remove_prefix(dot + 1);
  }
}

ConfigError invalid(std::string_view text, std::string_view why) {
  return make_error(ConfigErrorKind::InvalidVersion, std::string(text), std::string(why));
}

}  // namespace

std::expected<SemVer, ConfigError> SemVer::parse(std::string_view text) {
  std::string_view rest = text;
  SemVer version;

  // Build metadata goes first because it may hold hyphens: in 1.0.0+a-b the hyphen starts no
  // pre-release. A second + stays in the build text and is refused there.
  if (const std::size_t plus = rest.find('+'); plus != std::string_view::npos) {
    const std::string_view build = rest.substr(plus + 1);
    if (!valid_identifiers(build, false)) return std::unexpected(invalid(text, "malformed build metadata"));
    version.build = std::string(build);
    rest = rest.substr(0, plus);
  }
  // Cut at the first hyphen, so 1.0.0-a-b has the pre-release "a-b".
  if (const std::size_t dash = rest.find('-'); dash != std::string_view::npos) {
    const std::string_view pre = rest.substr(dash + 1);
    if (!valid_identifiers(pre, true)) return std::unexpected(invalid(text, "malformed pre-release"));
    version.pre_release = std::string(pre);
    rest = rest.substr(0, dash);
  }

  std::uint64_t* parts[] = {&version.major, &version.minor, &version.patch};
  for (std::size_t i = 0; i < 3; ++i) {
    const std::size_t dot = rest.find('.');
    if ((i < 2) == (dot == std::string_view::npos)) {
      return std::unexpected(invalid(text, "expected major.minor.patch"));
    }
    const auto n = parse_number(rest.substr(0, dot));
    if (!n) return std::unexpected(invalid(text, "malformed version number"));
    *parts[i] = *n;
    rest = i < 2 ? rest.substr(dot + 1) : std::string_view{};
  }
  return version;
}

std::string SemVer::to_text() const {
  std::string text = fmt::format("{}.{}.{}", major, minor, patch);
  if (!pre_release.empty()) text += "-" + pre_release;
  if (!build.empty()) text += "+" + build;
  return text;
}

}  // namespace veyra::config
