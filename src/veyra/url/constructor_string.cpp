// Splits a URL pattern string into its components, token by token.

#include "veyra/url/pattern_canonical.hpp"
#include "veyra/url/pattern_component.hpp"

namespace veyra::url::detail {
namespace {

enum class State : std::uint8_t {
  init, protocol, authority, username, password, hostname, port, pathname, search, hash, done,
};

std::optional<Component> component_of(State state) {
  switch (state) {
    case State::protocol: return Component::protocol;
    case State::username: return Component::username;
    case State::password: return Component::password;
    case State::hostname: return Component::hostname;
    case State::port: return Component::port;
    case State::pathname: return Component::pathname;
    case State::search: return Component::search;
    case State::hash: return Component::hash;
    case State::init:
    case State::authority:
    case State::done:
      break;
  }
  return std::nullopt;
}

class ConstructorStringParser {
 public:
  // tokenize reads input_, so input_ has to stay declared before tokens_: members initialise in
  // declaration order.
  explicit ConstructorStringParser(std::string_view input)
      : input_(to_code_points(input)), tokens_(tokenize(input_, TokenizePolicy::lenient)) {}

  Init run() {
    while (index_ < tokens_.size()) {
      increment_ = 1;
      if (tokens_[index_].type == TokenType::end) {
        // No ':' that ends a protocol was found, so the string is read again from its start as a
        // hash, a search or a pathname: "/foo" becomes the pathname "/foo".
        if (state_ == State::init) {
          rewind();
          if (is_hash_prefix()) {
            change_state(State::hash, 1);
          } else if (is_search_prefix()) {
            change_state(State::search, 1);
          } else {
            change_state(State::pathname, 0);
          }
          index_ += increment_;
          continue;
        }
        // The end came before an "@", so there are no credentials and the text is read again as
        // the hostname.
        if (state_ == State::authority) {
          rewind_and_set(State::hostname);
          index_ += increment_;
          continue;
        }
        change_state(State::done, 0);
        break;
      }
      // Delimiters inside braces belong to the group and do not end a component.
      if (tokens_[index_].type == TokenType::open) {
        ++group_depth_;
        index_ += increment_;
        continue;
      }
      if (group_depth_ > 0) {
        if (tokens_[index_].type == TokenType::close) {
          --group_depth_;
        } else {
          index_ += increment_;
          continue;
        }
      }
      step();
      index_ += increment_;
    }
    // A hostname that came without a port gets an empty port, which differs from an unset one. The
    // result is moved out, so run works once per parser.
    if (result_.has(Component::hostname) && !result_.has(Component::port)) result_[Component::port] = "";
    return std::move(result_);
  }

 private:
  void step() {
    switch (state_) {
      case State::init:
        // The ':' only shows that there is a protocol; the second reading stops at the same ':'
        // and stores the text.
        if (is_char(index_, ":")) rewind_and_set(State::protocol);
        break;
      case State::protocol:
        if (is_char(index_, ":")) {
          // Has to run before change_state, which moves component_start_ past the protocol text
          // compiled here.
          compute_protocol_matches_special_scheme();
          State next = State::pathname;
          std::size_t skip = 1;
          if (is_char(index_ + 1, "/") && is_char(index_ + 2, "/")) {
            next = State::authority;
            skip = 3;
          } else if (protocol_is_special_) {
            next = State::authority;
          }
          change_state(next, skip);
        }
        break;
      case State::authority:
        // Looks ahead for "@" to tell credentials from a host. Both outcomes rewind, so the text
        // passed over is read again in the right state.
        if (is_char(index_, "@")) {
          rewind_and_set(State::username);
        } else if (is_char(index_, "/") || is_search_prefix() || is_hash_prefix()) {
          rewind_and_set(State::hostname);
        }
        break;
      case State::username:
        if (is_char(index_, ":")) {
          change_state(State::password, 1);
        } else if (is_char(index_, "@")) {
          change_state(State::hostname, 1);
        }
        break;
      case State::password:
        if (is_char(index_, "@")) change_state(State::hostname, 1);
        break;
      case State::hostname:
        // Colons inside brackets belong to an IPv6 address: in "[::1]:80" just the last one starts
        // the port.
        if (is_char(index_, "[")) {
          ++bracket_depth_;
        } else if (is_char(index_, "]")) {
          if (bracket_depth_ > 0) --bracket_depth_;
        } else if (is_char(index_, ":") && bracket_depth_ == 0) {
          change_state(State::port, 1);
        } else if (is_char(index_, "/")) {
          // A skip of 0 keeps the "/" in the pathname; "?" and "#" are skipped and not stored.
          change_state(State::pathname, 0);
        } else if (is_search_prefix()) {
          change_state(State::search, 1);
        } else if (is_hash_prefix()) {
          change_state(State::hash, 1);
        }
        break;
      case State::port:
        if (is_char(index_, "/")) {
          change_state(State::pathname, 0);
        } else if (is_search_prefix()) {
          change_state(State::search, 1);
        } else if (is_hash_prefix()) {
          change_state(State::hash, 1);
        }
        break;
      case State::pathname:
        if (is_search_prefix()) {
          change_state(State::search, 1);
        } else if (is_hash_prefix()) {
          change_state(State::hash, 1);
        }
        break;
      case State::search:
        if (is_hash_prefix()) change_state(State::hash, 1);
        break;
      case State::hash:
      case State::done:
        break;
    }
  }

  const Token& safe_token(std::size_t index) const {
    // Lookahead may run past the end and then sees the last token again, so tokens_ must not be
    // empty.
    return index < tokens_.size() ? tokens_[index] : tokens_.back();
  }

  // A character of the pattern syntax itself, not inside a name or group.
  bool is_char(std::size_t index, std::string_view value) const {
    const Token& token = safe_token(index);
    if (token.value != value) return false;
    return token.type == TokenType::character || token.type == TokenType::escaped_character ||
           token.type == TokenType::invalid_character;
  }

  bool is_search_prefix() const {
    if (is_char(index_, "?")) return true;
    if (tokens_[index_].value != "?") return false;
    if (index_ == 0) return true;
    // "?" is also the optional modifier: in "/:id?" it belongs to the name before it, while in
    // "/a?q" it starts the search.
    const TokenType previous = safe_token(index_ - 1).type;
    return !(previous == TokenType::name || previous == TokenType::regexp || previous == TokenType::close ||
             previous == TokenType::asterisk);
  }

  bool is_hash_prefix() const { return is_char(index_, "#"); }

  void rewind() {
    index_ = component_start_;
    increment_ = 0;
  }

  void rewind_and_set(State state) {
    rewind();
    state_ = state;
  }

  // Cuts the source text instead of joining token values, so braces and escapes survive. The token
  // at index_ is left out, so index_ must still be on the delimiter: change_state calls this
  // before it moves on.
  std::string component_string() const {
    const std::size_t begin = safe_token(component_start_).index;
    const std::size_t end = tokens_[index_].index;
    if (end <= begin) return {};
    return to_utf8(std::u32string_view(input_).substr(begin, end - begin));
  }

  void compute_protocol_matches_special_scheme() {
    // The protocol is tested as a pattern, not compared as text, since it may hold syntax such as
    // "http{s}?".
    const CompiledComponent protocol = compile_component(component_string(), canonicalize_protocol, default_options);
    protocol_is_special_ = matches_special_scheme(protocol);
  }

  void change_state(State next, std::size_t skip) {
    using C = Component;
    if (const std::optional<Component> component = component_of(state_)) result_[*component] = component_string();
    // Components jumped over are set to empty. Leaving init skips this, so "?q" sets just the
    // search; entering done skips it too, so later components stay unset.
    if (state_ != State::init && next != State::done) {
      const bool before_host = state_ == State::protocol || state_ == State::authority ||
                               state_ == State::username || state_ == State::password;
      const bool before_path = before_host || state_ == State::hostname || state_ == State::port;
      if (before_host && (next == State::port || next == State::pathname || next == State::search ||
                          next == State::hash) && !result_.has(C::hostname)) {
        result_[C::hostname] = "";
      }
      if (before_path && (next == State::search || next == State::hash) && !result_.has(C::pathname)) {
        result_[C::pathname] = protocol_is_special_ ? "/" : "";
      }
      if ((before_path || state_ == State::pathname) && next == State::hash && !result_.has(C::search)) {
        result_[C::search] = "";
      }
    }
    state_ = next;
    index_ += skip;
    component_start_ = index_;
    // index_ already stands on the next token to read, and run adds increment_ after each step.
    increment_ = 0;
  }

  std::u32string input_;
  std::vector<Token> tokens_;
  Init result_;
  State state_ = State::init;
  std::size_t component_start_ = 0;
  std::size_t index_ = 0;
  std::size_t increment_ = 1;
  std::size_t group_depth_ = 0;
  std::size_t bracket_depth_ = 0;
  bool protocol_is_special_ = false;
};

}  // namespace

Init parse_constructor_string(std::string_view input) { return ConstructorStringParser(input).run(); }

}  // namespace veyra::url::detail
