#include "veyra/config/json_text.hpp"

#include <boost/json/basic_parser_impl.hpp>
#include <boost/json/value_stack.hpp>
#include <fmt/format.h>

#include <charconv>
#include <optional>
#include <system_error>
#include <string>
#include <unordered_set>
#include <vector>

namespace veyra::config {

namespace {

using boost::json::error_code;
using boost::json::string_view;

// Builds the value like the library's own parser does, and keeps the keys of
// every open object to catch a repeated one.
class DuplicateCheckingHandler {
 public:
  static constexpr std::size_t max_object_size = std::size_t(-1);
  static constexpr std::size_t max_array_size = std::size_t(-1);
  static constexpr std::size_t max_key_size = std::size_t(-1);
  static constexpr std::size_t max_string_size = std::size_t(-1);

  DuplicateCheckingHandler() { stack_.reset(); }

  boost::json::value release() { return stack_.release(); }
  std::optional<ConfigError>& failure() { return failure_; }

  bool on_document_begin(error_code&) { return true; }
  bool on_document_end(error_code&) { return true; }

  bool on_array_begin(error_code&) {
    element_begins();
    frames_.push_back(Frame{false, {}, {}, 0});
    return true;
  }
  bool on_array_end(std::size_t n, error_code&) {
    frames_.pop_back();
    stack_.push_array(n);
    return true;
  }
  bool on_object_begin(error_code&) {
    element_begins();
    frames_.push_back(Frame{true, {}, {}, 0});
    return true;
  }
  bool on_object_end(std::size_t n, error_code&) {
    frames_.pop_back();
    stack_.push_object(n);
    return true;
  }

  bool on_string_part(string_view s, std::size_t, error_code&) {
    stack_.push_chars(s);
    return true;
  }
  bool on_string(string_view s, std::size_t, error_code&) {
    element_begins();
    stack_.push_string(s);
    return true;
  }
  bool on_key_part(string_view s, std::size_t, error_code&) {
    key_.append(s.data(), s.size());
    stack_.push_chars(s);
    return true;
  }
  bool on_key(string_view s, std::size_t, error_code& ec) {
    key_.append(s.data(), s.size());
    Frame& frame = frames_.back();
    if (!frame.keys.insert(key_).second) {
      frames_.pop_back();  // the path names the enclosing object, not this key
      failure_ = make_error(ConfigErrorKind::DuplicateField, std::move(key_));
      failure_->field = path();
      ec = boost::json::error::syntax;
      return false;
    }
    frame.current_key = std::move(key_);
    key_.clear();
    stack_.push_key(s);
    return true;
  }

  bool on_number_part(string_view s, error_code&) {
    number_.append(s.data(), s.size());
    return true;
  }
  bool on_int64(std::int64_t i, string_view, error_code&) {
    number_.clear();
    element_begins();
    stack_.push_int64(i);
    return true;
  }
  bool on_uint64(std::uint64_t u, string_view, error_code&) {
    number_.clear();
    element_begins();
    stack_.push_uint64(u);
    return true;
  }
  // The library's own conversion is not correctly rounded (it reads `3e303` as
  // a neighbour of the nearest double, and `0E8887777` as NaN), so a number
  // would not survive being written and read again: convert the text exactly.
  // Out of range it stays the library's infinity, for the readers to refuse.
  bool on_double(double d, string_view s, error_code&) {
    number_.append(s.data(), s.size());
    double exact = 0;
    const auto [end, error] = std::from_chars(number_.data(), number_.data() + number_.size(), exact);
    if (error == std::errc{} && end == number_.data() + number_.size()) d = exact;
    number_.clear();
    element_begins();
    stack_.push_double(d);
    return true;
  }
  bool on_bool(bool b, error_code&) {
    element_begins();
    stack_.push_bool(b);
    return true;
  }
  bool on_null(error_code&) {
    element_begins();
    stack_.push_null();
    return true;
  }
  bool on_comment_part(string_view, error_code&) { return true; }
  bool on_comment(string_view, error_code&) { return true; }

 private:
  struct Frame {
    bool is_object;
    std::unordered_set<std::string> keys;
    std::string current_key;
    std::size_t count;  // elements begun so far (arrays)
  };

  void element_begins() {
    if (!frames_.empty() && !frames_.back().is_object) ++frames_.back().count;
  }

  // "a.0.b": the keys and indexes leading to the innermost open container.
  std::string path() const {
    std::string out;
    for (const Frame& frame : frames_) {
      if (!out.empty()) out += '.';
      out += frame.is_object ? frame.current_key : std::to_string(frame.count - 1);
    }
    return out;
  }

  boost::json::value_stack stack_;
  std::vector<Frame> frames_;
  std::string key_;
  std::string number_;  // the text of a number split over several parts
  std::optional<ConfigError> failure_;
};

}  // namespace

std::expected<boost::json::value, ConfigError> parse_json_text(std::string_view text) {
  boost::json::basic_parser<DuplicateCheckingHandler> parser(boost::json::parse_options{});
  error_code ec;
  const std::size_t consumed = parser.write_some(false, text.data(), text.size(), ec);
  if (auto& failure = parser.handler().failure()) return std::unexpected(std::move(*failure));
  if (ec) {
    return std::unexpected(make_error(ConfigErrorKind::Syntax, {}, fmt::format("{} at offset {}", ec.message(), consumed)));
  }
  if (consumed != text.size()) {
    return std::unexpected(
        make_error(ConfigErrorKind::Syntax, {}, fmt::format("unexpected trailing characters at offset {}", consumed)));
  }
  return parser.handler().release();
}

}  // namespace veyra::config
