/*
 * Splits a URL pattern into tokens in one left-to-right pass over code points, with helpers that
 * convert between UTF-8 and UTF-32. The loop in run() picks a handler from the current code point,
 * and the handler appends one token and moves index_ past the text it used. Token positions
 * therefore count code points, not bytes. Under the strict policy malformed text throws
 * PatternFailure; otherwise it becomes an invalid_character token and the scan goes on.
 */
#include <unicode/uchar.h>

#include "veyra/url/pattern_parser.hpp"
#include "veyra/url/utf8.hpp"

namespace veyra::url::detail {

std::u32string to_code_points(std::string_view utf8) {
  std::u32string out;
  out.reserve(utf8.size());
  std::size_t i = 0;
  while (i < utf8.size()) out.push_back(next_code_point(utf8, i));
  return out;
}

std::string to_utf8(std::u32string_view code_points) {
  std::string out;
  out.reserve(code_points.size());
  for (char32_t cp : code_points) append_utf8(out, cp);
  return out;
}

// A digit may continue a name but not start one, so ":1" holds no name. The two joiners U+200C and
// U+200D are likewise accepted after the first position only.
bool is_valid_name_code_point(char32_t cp, bool first) {
  if (cp == '$' || cp == '_') return true;
  const auto c = static_cast<UChar32>(cp);
  if (first) return u_hasBinaryProperty(c, UCHAR_ID_START) != 0;
  return cp == 0x200C || cp == 0x200D || u_hasBinaryProperty(c, UCHAR_ID_CONTINUE) != 0;
}

namespace {

class Tokenizer {
 public:
  Tokenizer(std::u32string_view input, TokenizePolicy policy) : input_(input), policy_(policy) {}

  std::vector<Token> run() {
    while (index_ < input_.size()) {
      // Handlers look ahead through next_index_ while index_ stays on the token's first code point
      // until add() moves it.
      next_index_ = index_;
      const char32_t cp = next();
      switch (cp) {
        case '*':
          add(TokenType::asterisk);
          continue;
        case '+':
        case '?':
          add(TokenType::other_modifier);
          continue;
        case '\\':
          escaped();
          continue;
        case '{':
          add(TokenType::open);
          continue;
        case '}':
          add(TokenType::close);
          continue;
        case ':':
          name();
          continue;
        case '(':
          regexp();
          continue;
        default:
          add(TokenType::character);
      }
    }
    // Even an empty pattern yields this one token, placed at the end of the input.
    tokens_.push_back(Token{TokenType::end, index_, std::string()});
    return std::move(tokens_);
  }

 private:
  char32_t next() { return input_[next_index_++]; }

  void add(TokenType type, std::size_t next_position, std::size_t value_position, std::size_t value_length) {
    tokens_.push_back(Token{type, index_, to_utf8(input_.substr(value_position, value_length))});
    index_ = next_position;
  }
  void add(TokenType type, std::size_t next_position, std::size_t value_position) {
    add(type, next_position, value_position, next_position - value_position);
  }
  void add(TokenType type) { add(type, next_index_, index_); }

  void error(std::size_t next_position, std::size_t value_position) {
    if (policy_ == TokenizePolicy::strict) throw PatternFailure{PatternError::invalid_character};
    add(TokenType::invalid_character, next_position, value_position);
  }

  void escaped() {
    if (index_ == input_.size() - 1) {
      error(next_index_, index_);
      return;
    }
    // The value starts after the backslash, so "\:" gives the value ":".
    const std::size_t escaped_index = next_index_;
    next();
    add(TokenType::escaped_character, next_index_, escaped_index);
  }

  void name() {
    std::size_t position = next_index_;
    const std::size_t start = position;
    while (position < input_.size()) {
      if (!is_valid_name_code_point(input_[position], position == start)) break;
      ++position;
    }
    if (position <= start) {
      // Resuming right after the colon means the text behind it is tokenized afresh.
      error(start, index_);
      return;
    }
    add(TokenType::name, position, start);
  }

  // Scans to the parenthesis that balances the opening one. In "(a(?:b))" depth goes 1, 2, 1, 0
  // and the value is "a(?:b)".
  void regexp() {
    std::size_t depth = 1;
    std::size_t position = next_index_;
    const std::size_t start = position;
    while (position < input_.size()) {
      const char32_t cp = input_[position];
      if (cp >= 0x80 || (position == start && cp == '?')) {
        error(start, index_);
        return;
      }
      if (cp == '\\') {
        if (position == input_.size() - 1 || input_[position + 1] >= 0x80) {
          error(start, index_);
          return;
        }
        // Skipping both code points keeps "\(" and "\)" from changing the depth.
        position += 2;
        continue;
      }
      if (cp == ')') {
        --depth;
        if (depth == 0) {
          ++position;
          break;
        }
      } else if (cp == '(') {
        ++depth;
        // A nested group has to start with "(?", so "(a(b))" is refused while "(a(?:b))" passes.
        if (position == input_.size() - 1 || input_[position + 1] != '?') {
          error(start, index_);
          return;
        }
      }
      ++position;
    }
    if (depth != 0) {
      error(start, index_);
      return;
    }
    // position is one past the closing parenthesis: "(ab)" has start 1 and position 4, hence
    // length 2.
    const std::size_t length = position - start - 1;
    if (length == 0) {
      error(start, index_);
      return;
    }
    add(TokenType::regexp, position, start, length);
  }

  std::u32string_view input_;
  TokenizePolicy policy_;
  std::vector<Token> tokens_;
  std::size_t index_ = 0;
  std::size_t next_index_ = 0;
};

}  // namespace

std::vector<Token> tokenize(std::u32string_view input, TokenizePolicy policy) {
  return Tokenizer(input, policy).run();
}

}  // namespace veyra::url::detail
