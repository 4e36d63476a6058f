/*
 * Translates a component pattern into a list of Parts, and that list into a regular expression or
 * a normalised pattern string. parse_pattern_string runs a PatternParser over the tokens;
 * generate_regexp and generate_pattern_string then work from the parts alone. They need the same
 * ComponentOptions as the parser, because the delimiter defines what a segment wildcard matches
 * and the prefix decides which character joins a group. Fixed text passes through the encoding
 * callback during parsing, so the parts already hold canonical text.
 */
#include "veyra/url/pattern_parser.hpp"

#include <optional>

namespace veyra::url::detail {
namespace {

constexpr std::string_view full_wildcard_regexp = ".*";

std::string escape_regexp_string(std::string_view input) {
  std::string out;
  out.reserve(input.size());
  for (char c : input) {
    if (std::string_view(".+*?^${}()[]|/\\").find(c) != std::string_view::npos) out.push_back('\\');
    out.push_back(c);
  }
  return out;
}

// With delimiter '/' this gives [^\/]+?, the shortest run without a slash. With no delimiter it
// gives [^]+?, where ECMAScript reads [^] as any character; to_pcre2_syntax rewrites that form for
// PCRE2.
std::string segment_wildcard_regexp(const ComponentOptions& options) {
  std::string out = "[^";
  if (options.delimiter != '\0') out.append(escape_regexp_string(std::string_view(&options.delimiter, 1)));
  out.append("]+?");
  return out;
}

std::string_view modifier_text(Modifier modifier) {
  switch (modifier) {
    case Modifier::optional:
      return "?";
    case Modifier::zero_or_more:
      return "*";
    case Modifier::one_or_more:
      return "+";
    case Modifier::none:
      break;
  }
  return "";
}

bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }

// Walks the tokens once from left to right. Literal text gathers in pending_ and becomes one
// fixed_text part at the next flush, so neighbouring characters are encoded together. run moves
// parts_ out, so an object serves for one call.
class PatternParser {
 public:
  PatternParser(std::string_view input, const ComponentOptions& options, EncodingCallback encode)
      : tokens_(tokenize(to_code_points(input), TokenizePolicy::strict)),
        options_(options),
        encode_(encode),
        segment_wildcard_(segment_wildcard_regexp(options)) {}

  std::vector<Part> run() {
    while (index_ < tokens_.size()) {
      // The character is taken first because it may turn out to be the prefix of a group that
      // follows. If none follows, it joins the pending text below.
      const Token* char_token = try_consume(TokenType::character);
      const Token* name_token = try_consume(TokenType::name);
      const Token* regexp_or_wildcard = try_consume_regexp_or_wildcard(name_token);
      if (name_token != nullptr || regexp_or_wildcard != nullptr) {
        std::string prefix = char_token != nullptr ? char_token->value : std::string();
        // Only the configured prefix character stays with the group. In a pathname, "/:id?" makes
        // the slash optional along with the name, but in "a:id" the "a" remains plain text.
        if (!prefix.empty() && !(prefix.size() == 1 && prefix[0] == options_.prefix)) {
          pending_.append(prefix);
          prefix.clear();
        }
        flush_pending();
        const Token* modifier = try_consume_modifier();
        add_part(prefix, name_token, regexp_or_wildcard, "", modifier);
        continue;
      }
      const Token* fixed = char_token != nullptr ? char_token : try_consume(TokenType::escaped_character);
      if (fixed != nullptr) {
        pending_.append(fixed->value);
        continue;
      }
      if (try_consume(TokenType::open) != nullptr) {
        // In braces, the text before the group is its prefix and the text after it its suffix,
        // whatever their length: "{a:id.b}" has prefix "a" and suffix ".b".
        const std::string prefix = consume_text();
        const Token* name = try_consume(TokenType::name);
        const Token* regexp = try_consume_regexp_or_wildcard(name);
        const std::string suffix = consume_text();
        consume_required(TokenType::close);
        const Token* modifier = try_consume_modifier();
        add_part(prefix, name, regexp, suffix, modifier);
        continue;
      }
      // Only the end token is acceptable here, so a stray "}" or a modifier with nothing before it
      // throws.
      flush_pending();
      consume_required(TokenType::end);
    }
    return std::move(parts_);
  }

 private:
  // The returned pointer leads into tokens_, which must therefore stay unchanged while parsing.
  const Token* try_consume(TokenType type) {
    if (index_ >= tokens_.size() || tokens_[index_].type != type) return nullptr;
    return &tokens_[index_++];
  }
  const Token* try_consume_modifier() {
    const Token* token = try_consume(TokenType::other_modifier);
    return token != nullptr ? token : try_consume(TokenType::asterisk);
  }
  const Token* try_consume_regexp_or_wildcard(const Token* name) {
    const Token* token = try_consume(TokenType::regexp);
    // After a name, the asterisk is left for try_consume_modifier, so ":id*" repeats the name
    // while a lone "*" is a wildcard.
    if (name == nullptr && token == nullptr) token = try_consume(TokenType::asterisk);
    return token;
  }
  void consume_required(TokenType type) {
    if (try_consume(type) == nullptr) throw PatternFailure{PatternError::unexpected_token};
  }
  std::string consume_text() {
    std::string result;
    while (true) {
      const Token* token = try_consume(TokenType::character);
      if (token == nullptr) token = try_consume(TokenType::escaped_character);
      if (token == nullptr) break;
      result.append(token->value);
    }
    return result;
  }
  void flush_pending() {
    if (pending_.empty()) return;
    parts_.push_back(Part{PartType::fixed_text, encode_(pending_), Modifier::none, "", "", ""});
    pending_.clear();
  }

  void add_part(const std::string& prefix, const Token* name_token, const Token* regexp_or_wildcard,
                const std::string& suffix, const Token* modifier_token) {
    Modifier modifier = Modifier::none;
    if (modifier_token != nullptr) {
      if (modifier_token->value == "?") modifier = Modifier::optional;
      if (modifier_token->value == "*") modifier = Modifier::zero_or_more;
      if (modifier_token->value == "+") modifier = Modifier::one_or_more;
    }
    // Braces with neither a group nor a modifier change nothing, so "a{b}c" ends up as the single
    // fixed text "abc".
    if (name_token == nullptr && regexp_or_wildcard == nullptr && modifier == Modifier::none) {
      pending_.append(prefix);
      return;
    }
    // Earlier text has to become a part before this one is added, or the list would lose the
    // source order.
    flush_pending();
    if (name_token == nullptr && regexp_or_wildcard == nullptr) {
      if (prefix.empty()) return;
      parts_.push_back(Part{PartType::fixed_text, encode_(prefix), modifier, "", "", ""});
      return;
    }
    std::string regexp_value;
    if (regexp_or_wildcard == nullptr) {
      regexp_value = segment_wildcard_;
    } else if (regexp_or_wildcard->type == TokenType::asterisk) {
      regexp_value = full_wildcard_regexp;
    } else {
      regexp_value = regexp_or_wildcard->value;
    }
    PartType type = PartType::regexp;
    // A group that spells out a wildcard's own expression is stored as that wildcard: with
    // delimiter '/', ([^\/]+?) becomes segment_wildcard, and (.*) becomes full_wildcard. The value
    // is cleared because the generators derive it again from the type.
    if (regexp_value == segment_wildcard_) {
      type = PartType::segment_wildcard;
      regexp_value.clear();
    } else if (regexp_value == full_wildcard_regexp) {
      type = PartType::full_wildcard;
      regexp_value.clear();
    }
    std::string name;
    if (name_token != nullptr) {
      name = name_token->value;
    } else {
      name = std::to_string(next_numeric_name_++);
    }
    for (const Part& part : parts_) {
      if (part.name == name) throw PatternFailure{PatternError::duplicate_group_name};
    }
    parts_.push_back(Part{type, std::move(regexp_value), modifier, std::move(name), encode_(prefix), encode_(suffix)});
  }

  std::vector<Token> tokens_;
  ComponentOptions options_;
  EncodingCallback encode_;
  std::string segment_wildcard_;
  std::vector<Part> parts_;
  std::string pending_;
  std::size_t index_ = 0;
  unsigned next_numeric_name_ = 0;
};

}  // namespace

std::vector<Part> parse_pattern_string(std::string_view input, const ComponentOptions& options,
                                       EncodingCallback encode) {
  return PatternParser(input, options, encode).run();
}

// Writes one capturing group and pushes one name for each part that is not fixed text, in the same
// order, so a name can be paired with its capture by position. The anchors make the expression
// cover the whole component.
GeneratedRegexp generate_regexp(const std::vector<Part>& parts, const ComponentOptions& options) {
  GeneratedRegexp result;
  std::string& out = result.source;
  out.push_back('^');  // not `out = "^"`: GCC 12 reports a false -Wrestrict for it at -O3
  for (const Part& part : parts) {
    if (part.type == PartType::fixed_text) {
      if (part.modifier == Modifier::none) {
        out.append(escape_regexp_string(part.value));
      } else {
        out.append("(?:").append(escape_regexp_string(part.value)).append(")").append(modifier_text(part.modifier));
      }
      continue;
    }
    result.names.push_back(part.name);
    std::string value = part.value;
    if (part.type == PartType::segment_wildcard) value = segment_wildcard_regexp(options);
    if (part.type == PartType::full_wildcard) value = full_wildcard_regexp;
    const bool single = part.modifier == Modifier::none || part.modifier == Modifier::optional;
    if (part.prefix.empty() && part.suffix.empty()) {
      if (single) {
        out.append("(").append(value).append(")").append(modifier_text(part.modifier));
      } else {
        // The repetition sits inside the capture. Put on the capturing group itself, the modifier
        // would leave only the last repetition in it.
        out.append("((?:").append(value).append(")").append(modifier_text(part.modifier)).append(")");
      }
      continue;
    }
    const std::string prefix = escape_regexp_string(part.prefix);
    const std::string suffix = escape_regexp_string(part.suffix);
    if (single) {
      out.append("(?:").append(prefix).append("(").append(value).append(")").append(suffix).append(")");
      out.append(modifier_text(part.modifier));
      continue;
    }
    // Repetitions are separated by suffix and prefix, while the outermost prefix and suffix stay
    // out of the capture. In a pathname "/:id+" gives (?:\/((?:[^\/]+?)(?:\/(?:[^\/]+?))*)), which
    // captures "a/b" from "/a/b".
    out.append("(?:").append(prefix).append("((?:").append(value).append(")(?:").append(suffix).append(prefix);
    out.append("(?:").append(value).append("))*)").append(suffix).append(")");
    // The expression so far needs at least one occurrence, so zero_or_more makes the whole of it
    // optional.
    if (part.modifier == Modifier::zero_or_more) out.append("?");
  }
  out.append("$");
  return result;
}

std::string escape_pattern_string(std::string_view input) {
  std::string out;
  out.reserve(input.size());
  for (char c : input) {
    // These characters have a meaning in pattern syntax. All are ASCII, so multi-byte UTF-8
    // sequences pass through unbroken.
    if (std::string_view("+*?:{}()\\").find(c) != std::string_view::npos) out.push_back('\\');
    out.push_back(c);
  }
  return out;
}

// The output is meant to be read back by the parser, so braces, a backslash or a longer spelling
// are added where parts set side by side would be read differently.
std::string generate_pattern_string(const std::vector<Part>& parts, const ComponentOptions& options) {
  std::string out;
  const std::string segment_wildcard = segment_wildcard_regexp(options);
  const auto first_code_point = [](std::string_view text) {
    const std::u32string cps = to_code_points(text);
    // Zero stands for empty text, and the callers test for it before asking whether the character
    // could continue a name.
    return cps.empty() ? char32_t{0} : cps.front();
  };
  for (std::size_t index = 0; index < parts.size(); ++index) {
    const Part& part = parts[index];
    const Part* previous = index > 0 ? &parts[index - 1] : nullptr;
    const Part* next = index + 1 < parts.size() ? &parts[index + 1] : nullptr;
    if (part.type == PartType::fixed_text) {
      if (part.modifier == Modifier::none) {
        out.append(escape_pattern_string(part.value));
      } else {
        out.append("{").append(escape_pattern_string(part.value)).append("}").append(modifier_text(part.modifier));
      }
      continue;
    }
    // Numbers given out by the parser start with a digit; such groups are written without a name.
    const bool custom_name = !part.name.empty() && !is_ascii_digit(part.name[0]);
    // A suffix, or a prefix other than the configured character, can be expressed only in braces.
    bool needs_grouping = !part.suffix.empty() ||
                          (!part.prefix.empty() && !(part.prefix.size() == 1 && part.prefix[0] == options.prefix));
    // Without braces a name would swallow what comes next. Text "x" after :id would read as :idx,
    // so {:id}x is written; an unnamed group after it would be taken for the name's own
    // expression.
    if (!needs_grouping && custom_name && part.type == PartType::segment_wildcard &&
        part.modifier == Modifier::none && next != nullptr && next->prefix.empty() && next->suffix.empty()) {
      if (next->type == PartType::fixed_text) {
        const char32_t first = first_code_point(next->value);
        needs_grouping = first != 0 && is_valid_name_code_point(first, false);
      } else {
        needs_grouping = !next->name.empty() && is_ascii_digit(next->name[0]);
      }
    }
    // Text ending in the prefix character would lose it to this group on parsing, so "/" before a
    // group without a prefix is written /{:id}, not /:id.
    if (!needs_grouping && part.prefix.empty() && previous != nullptr && previous->type == PartType::fixed_text &&
        !previous->value.empty() && options.prefix != '\0' && previous->value.back() == options.prefix) {
      needs_grouping = true;
    }
    if (needs_grouping) out.append("{");
    out.append(escape_pattern_string(part.prefix));
    if (custom_name) out.append(":").append(part.name);
    if (part.type == PartType::regexp) {
      out.append("(").append(part.value).append(")");
    } else if (part.type == PartType::segment_wildcard && !custom_name) {
      // An unnamed segment wildcard has no short form. Its full expression is written, and
      // add_part recognises it again.
      out.append("(").append(segment_wildcard).append(")");
    } else if (part.type == PartType::full_wildcard) {
      // A bare * is written only where it does not read as a modifier. After a name, or right
      // behind an unmodified group with no braces or prefix between, the wildcard becomes (.*).
      if (!custom_name && (previous == nullptr || previous->type == PartType::fixed_text ||
                           previous->modifier != Modifier::none || needs_grouping || !part.prefix.empty())) {
        out.append("*");
      } else {
        out.append("(").append(full_wildcard_regexp).append(")");
      }
    }
    // A suffix that starts like part of a name is cut off from it by a backslash: name "id" with
    // suffix "x" gives {:id\x}.
    if (part.type == PartType::segment_wildcard && custom_name && !part.suffix.empty()) {
      const char32_t first = first_code_point(part.suffix);
      if (first != 0 && is_valid_name_code_point(first, false)) out.append("\\");
    }
    out.append(escape_pattern_string(part.suffix));
    if (needs_grouping) out.append("}");
    out.append(modifier_text(part.modifier));
  }
  return out;
}

}  // namespace veyra::url::detail
