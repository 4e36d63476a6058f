#pragma once
// Regular expressions of URL patterns: ECMAScript syntax compiled with PCRE2 in
// UTF mode. Every match runs under match, depth and heap limits, so a
// pathological expression gives up (and does not match) instead of running away.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace veyra::url::detail {

class Regex {
 public:
  Regex() = default;  // matches nothing
  // nullopt when the expression does not compile.
  static std::optional<Regex> compile(std::string_view ecmascript, bool ignore_case);

  // Whole-string semantics come from the expression itself (^...$). On a match,
  // groups (when given) receives capture groups 1..n, nullopt for unset ones.
  bool match(std::string_view subject, std::vector<std::optional<std::string>>* groups) const;

 private:
  struct Code;
  explicit Regex(std::shared_ptr<const Code> code) : code_(std::move(code)) {}
  std::shared_ptr<const Code> code_;
};

// Checks an expression against ECMAScript's unicode-mode syntax (PCRE2 accepts
// much that ECMAScript refuses) and rewrites what PCRE2 reads differently:
// "[^]" (any character), "[]" (no character), "\v". nullopt when invalid.
std::optional<std::string> to_pcre2_syntax(std::string_view ecmascript);

}  // namespace veyra::url::detail
