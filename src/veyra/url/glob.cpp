#include "veyra/url/glob.hpp"

#include <optional>

#include "veyra/url/utf8.hpp"

namespace veyra::url {
namespace {

using detail::next_code_point;

// Matches the class starting at pattern[at] == '[' against cp. Returns the
// index after the class and whether cp is in it; nullopt when the class is not
// closed (the '[' is then an ordinary character).
std::optional<std::pair<std::size_t, bool>> match_class(std::string_view pattern, std::size_t at, char32_t cp) {
  std::size_t i = at + 1;
  bool negated = false;
  if (i < pattern.size() && (pattern[i] == '!' || pattern[i] == '^')) {
    negated = true;
    ++i;
  }
  bool matched = false;
  bool first = true;
  while (i < pattern.size()) {
    if (pattern[i] == ']' && !first) return std::pair{i + 1, matched != negated};
    first = false;
    if (pattern[i] == '\\' && i + 1 < pattern.size()) ++i;
    const char32_t low = next_code_point(pattern, i);
    char32_t high = low;
    if (i + 1 < pattern.size() && pattern[i] == '-' && pattern[i + 1] != ']') {
      ++i;
      if (pattern[i] == '\\' && i + 1 < pattern.size()) ++i;
      high = next_code_point(pattern, i);
    }
    if (cp >= low && cp <= high) matched = true;
  }
  return std::nullopt;
}

// Matches one pattern element (not '*') at p against the code point at s.
// On a match advances p and s.
bool match_one(std::string_view pattern, std::size_t& p, std::string_view label, std::size_t& s) {
  std::size_t next_s = s;
  const char32_t cp = next_code_point(label, next_s);
  std::size_t next_p = p;
  bool matched;
  if (pattern[p] == '?') {
    ++next_p;
    matched = true;
  } else if (pattern[p] == '[') {
    if (const auto result = match_class(pattern, p, cp)) {
      next_p = result->first;
      matched = result->second;
    } else {
      ++next_p;
      matched = cp == '[';
    }
  } else {
    if (pattern[p] == '\\' && p + 1 < pattern.size()) ++next_p;
    matched = next_code_point(pattern, next_p) == cp;
  }
  if (!matched) return false;
  p = next_p;
  s = next_s;
  return true;
}

}  // namespace

bool glob_match(std::string_view pattern, std::string_view label) {
  constexpr std::size_t none = std::string_view::npos;
  std::size_t p = 0;
  std::size_t s = 0;
  std::size_t star_p = none;  // pattern index after the last '*' seen
  std::size_t star_s = 0;     // label index that '*' is currently extended to
  while (s < label.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      while (p < pattern.size() && pattern[p] == '*') ++p;
      star_p = p;
      star_s = s;
      continue;
    }
    if (p < pattern.size() && match_one(pattern, p, label, s)) continue;
    if (star_p == none) return false;
    // Let the last '*' swallow one more code point and retry from there.
    p = star_p;
    next_code_point(label, star_s);
    s = star_s;
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

}  // namespace veyra::url
