/*
 * Compiles ECMAScript expressions with PCRE2 and matches them under fixed resource limits.
 * to_pcre2_syntax walks the source once, refuses constructs it does not accept and rewrites a few
 * that PCRE2 reads differently; Regex::compile hands the result to PCRE2 and keeps the compiled
 * code behind a shared pointer. Regex::match runs that code and copies out the captures. Both
 * check for valid UTF-8 first, because PCRE2 is told to skip its own check.
 */
#include "veyra/url/pattern_regex.hpp"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include "veyra/url/utf8.hpp"

namespace veyra::url::detail {
namespace {

// Bounds of one match: steps of the backtracking engine, nesting of
// backtracking frames and heap for them (KiB).
constexpr std::uint32_t match_limit = 200'000;
constexpr std::uint32_t depth_limit = 5'000;
constexpr std::uint32_t heap_limit_kib = 16 * 1024;
// Counted in bytes of the ECMAScript source, before translation, which can lengthen it.
constexpr std::size_t max_expression_length = 64 * 1024;

struct MatchContextDeleter {
  void operator()(pcre2_match_context* context) const { pcre2_match_context_free(context); }
};

// Created on first use by whichever thread arrives first, then shared by later matches, so it must
// not be modified after the initialiser.
pcre2_match_context* bounded_match_context() {
  static const std::unique_ptr<pcre2_match_context, MatchContextDeleter> context = [] {
    pcre2_match_context* c = pcre2_match_context_create(nullptr);
    if (c != nullptr) {
      pcre2_set_match_limit(c, match_limit);
      pcre2_set_depth_limit(c, depth_limit);
      pcre2_set_heap_limit(c, heap_limit_kib);
    }
    return std::unique_ptr<pcre2_match_context, MatchContextDeleter>(c);
  }();
  return context.get();
}

}  // namespace

// Owns one compiled pattern. Copying is deleted because two owners would free the same code twice;
// a Regex holds it through a shared pointer instead.
struct Regex::Code {
  pcre2_code* code = nullptr;
  ~Code() { pcre2_code_free(code); }
  Code() = default;
  Code(const Code&) = delete;
  Code& operator=(const Code&) = delete;
};

namespace {

bool is_hex(char c) noexcept { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
bool is_digit(char c) noexcept { return c >= '0' && c <= '9'; }

std::size_t count_while(std::string_view s, std::size_t from, bool (*predicate)(char) noexcept) {
  std::size_t i = from;
  while (i < s.size() && predicate(s[i])) ++i;
  return i - from;
}

// Length of the escape whose letter is at s[at] (after the backslash), 0 when
// ECMAScript's unicode mode does not allow it.
std::size_t escape_length(std::string_view s, std::size_t at, bool in_class) {
  const char c = s[at];
  if (std::string_view("^$\\.*+?()[]{}|/").find(c) != std::string_view::npos) return 1;
  if (std::string_view("dDwWsSfnrtv").find(c) != std::string_view::npos) return 1;
  if (c == 'b') return 1;
  if (c == 'B' || c == 'k') {
    if (in_class) return 0;
    if (c == 'B') return 1;
    if (at + 1 >= s.size() || s[at + 1] != '<') return 0;
    // An empty name is refused. The length runs from the letter to the closing bracket, so k<ab>
    // gives 5.
    const std::size_t close = s.find('>', at + 2);
    return close == std::string_view::npos || close == at + 2 ? 0 : close - at + 1;
  }
  if (c == '-') return in_class ? 1 : 0;
  // Followed by another digit, \0 would look like an octal escape, which unicode mode forbids.
  if (c == '0') return at + 1 < s.size() && is_digit(s[at + 1]) ? 0 : 1;
  // A class cannot hold a back reference. Outside one, all following digits belong to the number,
  // so \12 has length 2.
  if (c >= '1' && c <= '9') return in_class ? 0 : 1 + count_while(s, at + 1, is_digit);
  if (c == 'c') {
    if (at + 1 >= s.size()) return 0;
    const char letter = s[at + 1];
    return (letter >= 'a' && letter <= 'z') || (letter >= 'A' && letter <= 'Z') ? 2 : 0;
  }
  if (c == 'x') return count_while(s, at + 1, is_hex) >= 2 ? 3 : 0;
  if (c == 'u') {
    if (at + 1 < s.size() && s[at + 1] == '{') {
      const std::size_t digits = count_while(s, at + 2, is_hex);
      // Counts the letter, the digits and both braces: u{1F600} gives 5 + 3 = 8.
      return digits > 0 && at + 2 + digits < s.size() && s[at + 2 + digits] == '}' ? digits + 3 : 0;
    }
    return count_while(s, at + 1, is_hex) >= 4 ? 5 : 0;
  }
  if (c == 'p' || c == 'P') {
    if (at + 1 >= s.size() || s[at + 1] != '{') return 0;
    const std::size_t close = s.find('}', at + 2);
    return close == std::string_view::npos || close == at + 2 ? 0 : close - at + 1;
  }
  return 0;
}

// Length of a "{n}", "{n,}" or "{n,m}" quantifier at s[at], 0 when there is none.
std::size_t braced_quantifier_length(std::string_view s, std::size_t at) {
  std::size_t i = at + 1;
  const std::size_t low = count_while(s, i, is_digit);
  if (low == 0) return 0;
  i += low;
  // The upper bound may be absent. For "{2,5}" at 0, i moves from 1 to 2 past the lower bound and
  // to 4 past ",5", and the brace found there gives length 5.
  if (i < s.size() && s[i] == ',') i += 1 + count_while(s, i + 1, is_digit);
  return i < s.size() && s[i] == '}' ? i - at + 1 : 0;
}

}  // namespace

// Works byte by byte, which is enough because the characters it tests are ASCII. Multi-byte
// sequences are copied unchanged, so valid UTF-8 stays valid, as Regex::compile requires.
std::optional<std::string> to_pcre2_syntax(std::string_view source) {
  std::string out;
  out.reserve(source.size() + 8);
  bool in_class = false;
  bool quantifiable = false;  // the previous item can take a quantifier
  for (std::size_t i = 0; i < source.size();) {
    const char c = source[i];
    if (c == '\\') {
      if (i + 1 >= source.size()) return std::nullopt;
      const std::size_t length = escape_length(source, i + 1, in_class);
      if (length == 0) return std::nullopt;
      const char letter = source[i + 1];
      if (letter == 'v') {
        out.append("\\x0B");  // a vertical tab in ECMAScript, a class in PCRE2
      } else {
        out.append(source.substr(i, length + 1));
      }
      i += length + 1;
      // Outside a class, \b and \B are assertions and take no quantifier.
      quantifiable = in_class || (letter != 'b' && letter != 'B');
      continue;
    }
    if (in_class) {
      if (c == ']') {
        in_class = false;
        quantifiable = true;
      }
      out.push_back(c);
      ++i;
      continue;
    }
    const std::string_view rest = source.substr(i);
    switch (c) {
      case '[':
        // ECMAScript reads [^] as any character and [] as a class that matches nothing, whereas
        // PCRE2 would take the bracket as the first member of the class. generate_regexp writes
        // [^]+? itself when a component has no delimiter.
        if (rest.starts_with("[^]")) {
          out.append("[\\s\\S]");
          i += 3;
          quantifiable = true;
          continue;
        }
        if (rest.starts_with("[]")) {
          out.append("(?!)");
          i += 2;
          quantifiable = true;
          continue;
        }
        in_class = true;
        break;
      case '(':
        if (rest.starts_with("(?")) {
          std::size_t length = 0;
          // Only the openings listed here pass, so PCRE2 extensions such as (?i) or (?> are
          // refused. Lookbehinds are tested before named groups because both start with (?<.
          if (rest.starts_with("(?:") || rest.starts_with("(?=") || rest.starts_with("(?!")) {
            length = 3;
          } else if (rest.starts_with("(?<=") || rest.starts_with("(?<!")) {
            length = 4;
          } else if (rest.starts_with("(?<") && rest.find('>') != std::string_view::npos && rest[3] != '>') {
            length = rest.find('>') + 1;
          }
          if (length == 0) return std::nullopt;
          out.append(rest.substr(0, length));
          i += length;
          quantifiable = false;
          continue;
        }
        // There is nothing to repeat right after the parenthesis. Refusing a quantifier there also
        // keeps out PCRE2 verbs such as (*ACCEPT).
        quantifiable = false;
        break;
      case ')':
        quantifiable = true;
        break;
      case '*':
      case '+':
      case '?':
      case '{': {
        if (!quantifiable) return std::nullopt;
        const std::size_t length = c == '{' ? braced_quantifier_length(source, i) : 1;
        if (length == 0) return std::nullopt;
        out.append(source.substr(i, length));
        i += length;
        // Only a lazy ? may follow a quantifier. Clearing quantifiable then refuses a** and also
        // a*+, which PCRE2 would take as possessive.
        if (i < source.size() && source[i] == '?') {
          out.push_back('?');
          ++i;
        }
        quantifiable = false;
        continue;
      }
      // In unicode mode a literal closing brace or bracket has to be escaped.
      case '}':
      case ']':
        return std::nullopt;
      case '|':
      case '^':
      case '$':
        quantifiable = false;
        break;
      default:
        quantifiable = true;
        break;
    }
    out.push_back(c);
    ++i;
  }
  if (in_class) return std::nullopt;
  return out;
}

std::optional<Regex> Regex::compile(std::string_view ecmascript, bool ignore_case) {
  if (ecmascript.size() > max_expression_length || !is_valid_utf8(ecmascript)) return std::nullopt;
  const std::optional<std::string> translated = to_pcre2_syntax(ecmascript);
  if (!translated) return std::nullopt;
  const std::string& source = *translated;
  // Brings PCRE2 closer to ECMAScript: $ matches only at the very end, not before a final newline,
  // and a back reference to a group that took no part matches empty text.
  std::uint32_t options = PCRE2_UTF | PCRE2_DOLLAR_ENDONLY | PCRE2_ALT_BSUX | PCRE2_NEVER_BACKSLASH_C |
                          PCRE2_MATCH_UNSET_BACKREF | PCRE2_NO_UTF_CHECK;
  if (ignore_case) options |= PCRE2_CASELESS;
  pcre2_compile_context* context = pcre2_compile_context_create(nullptr);
  if (context == nullptr) return std::nullopt;
  pcre2_set_compile_extra_options(context, PCRE2_EXTRA_ALT_BSUX);
  int error_code = 0;
  PCRE2_SIZE error_offset = 0;
  pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(source.data()), source.size(), options,
                                   &error_code, &error_offset, context);
  pcre2_compile_context_free(context);
  if (code == nullptr) return std::nullopt;
  auto holder = std::make_shared<Code>();
  holder->code = code;
  return Regex(std::move(holder));
}

bool Regex::match(std::string_view subject, std::vector<std::optional<std::string>>* groups) const {
  // With PCRE2_NO_UTF_CHECK, malformed input would be undefined behaviour, so such a subject is
  // turned away as no match.
  if (code_ == nullptr || !is_valid_utf8(subject)) return false;
  // Sized from the pattern, so the offsets of all its groups fit and a successful match returns a
  // positive rc rather than 0.
  pcre2_match_data* data = pcre2_match_data_create_from_pattern(code_->code, nullptr);
  if (data == nullptr) return false;
  const int rc = pcre2_match(code_->code, reinterpret_cast<PCRE2_SPTR>(subject.data()), subject.size(), 0,
                             PCRE2_NO_UTF_CHECK, data, bounded_match_context());
  // rc < 0 is no match or a limit reached: either way the input does not match.
  const bool matched = rc > 0;
  // On a failed match the caller's groups keep their previous content.
  if (matched && groups != nullptr) {
    std::uint32_t count = 0;
    pcre2_pattern_info(code_->code, PCRE2_INFO_CAPTURECOUNT, &count);
    const PCRE2_SIZE* offsets = pcre2_get_ovector_pointer(data);
    groups->clear();
    for (std::uint32_t g = 1; g <= count; ++g) {
      const PCRE2_SIZE begin = offsets[2 * g];
      const PCRE2_SIZE end = offsets[2 * g + 1];
      // rc is one more than the highest group that took part. When (a)|(b)|(c) matches "b", rc is
      // 3: group 1 is unset and group 3 lies beyond rc, so both become nullopt, while a group that
      // matched empty text yields an empty string.
      if (static_cast<int>(g) >= rc || begin == PCRE2_UNSET) {
        groups->push_back(std::nullopt);
      } else {
        groups->push_back(std::string(subject.substr(begin, end - begin)));
      }
    }
  }
  pcre2_match_data_free(data);
  return matched;
}

}  // namespace veyra::url::detail
