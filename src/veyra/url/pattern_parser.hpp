#pragma once
// The URLPattern component grammar: tokenizer, part list, and the regular
// expression and normalised pattern string generated from a part list.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "veyra/url/url_errors.hpp"

namespace veyra::url::detail {

// Thrown inside the pattern code and turned into a value at the UrlPattern boundary.
struct PatternFailure {
  PatternError error;
};

enum class TokenType : std::uint8_t {
  open, close, regexp, name, character, escaped_character, other_modifier, asterisk, end, invalid_character,
};

struct Token {
  TokenType type;
  std::size_t index;  // code point index of the token in the input
  std::string value;
};

enum class TokenizePolicy : std::uint8_t { strict, lenient };

// The input as code points (malformed UTF-8 read as U+FFFD).
std::u32string to_code_points(std::string_view utf8);
std::string to_utf8(std::u32string_view code_points);

std::vector<Token> tokenize(std::u32string_view input, TokenizePolicy policy);

bool is_valid_name_code_point(char32_t cp, bool first);

enum class PartType : std::uint8_t { fixed_text, regexp, segment_wildcard, full_wildcard };
enum class Modifier : std::uint8_t { none, optional, zero_or_more, one_or_more };

struct Part {
  PartType type;
  std::string value;
  Modifier modifier = Modifier::none;
  std::string name;
  std::string prefix;
  std::string suffix;
};

struct ComponentOptions {
  char delimiter = '\0';  // '\0' for none
  char prefix = '\0';
  bool ignore_case = false;
};

inline constexpr ComponentOptions default_options{};
inline constexpr ComponentOptions hostname_options{'.', '\0', false};
inline constexpr ComponentOptions pathname_options{'/', '/', false};

// Canonicalises fixed text of a component; throws PatternFailure.
using EncodingCallback = std::string (*)(std::string_view);

std::vector<Part> parse_pattern_string(std::string_view input, const ComponentOptions& options,
                                       EncodingCallback encode);

struct GeneratedRegexp {
  std::string source;
  std::vector<std::string> names;
};
GeneratedRegexp generate_regexp(const std::vector<Part>& parts, const ComponentOptions& options);
std::string generate_pattern_string(const std::vector<Part>& parts, const ComponentOptions& options);

std::string escape_pattern_string(std::string_view input);

}  // namespace veyra::url::detail
