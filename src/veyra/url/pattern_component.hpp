#pragma once
// One compiled URL pattern component, the init records the pattern code passes
// around, and the steps that build them.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "veyra/url/pattern_parser.hpp"
#include "veyra/url/pattern_regex.hpp"

namespace veyra::url {
struct UrlPatternInit;
}

namespace veyra::url::detail {

enum class Component : std::uint8_t { protocol, username, password, hostname, port, pathname, search, hash };
inline constexpr std::size_t component_count = 8;

struct Init {
  std::array<std::optional<std::string>, component_count> values;
  std::optional<std::string> base_url;

  std::optional<std::string>& operator[](Component c) { return values[static_cast<std::size_t>(c)]; }
  const std::optional<std::string>& operator[](Component c) const { return values[static_cast<std::size_t>(c)]; }
  bool has(Component c) const { return (*this)[c].has_value(); }
};

Init to_init(const UrlPatternInit& init);

struct CompiledComponent {
  std::string pattern;
  Regex regex;
  std::vector<std::string> names;
  bool has_regexp_groups = false;
};

CompiledComponent compile_component(std::string_view input, EncodingCallback encode, const ComponentOptions& options);
bool matches_special_scheme(const CompiledComponent& protocol);

enum class InitType : std::uint8_t { pattern, url };

// Fills in components from the base URL and canonicalises (url) or escapes
// (pattern) the values. Starts from defaults.
Init process_init(const Init& init, InitType type, const Init& defaults);

// Splits a pattern string such as "https://*.example.com/:id" into components.
Init parse_constructor_string(std::string_view input);

}  // namespace veyra::url::detail
