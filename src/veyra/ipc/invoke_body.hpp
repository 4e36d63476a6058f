#pragma once
// Bodies of invoke requests and answers. A request body is a parsed JSON value
// or raw bytes; an answer body is JSON text already written by the JSON writer
// (the only JSON that may enter a page script) or raw bytes.

#include <boost/json/serialize.hpp>
#include <boost/json/value.hpp>

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace veyra {

using Bytes = std::vector<std::uint8_t>;

using InvokeBody = std::variant<boost::json::value, Bytes>;

// JSON text that came out of the JSON writer.
class JsonText {
 public:
  JsonText() : text_("null") {}
  explicit JsonText(const boost::json::value& value) : text_(boost::json::serialize(value)) {}
  // A JSON string literal of `text`.
  static JsonText string(std::string_view text) { return JsonText(boost::json::serialize(boost::json::string_view(text))); }

  const std::string& str() const noexcept { return text_; }
  std::size_t size() const noexcept { return text_.size(); }
  std::string release() && noexcept { return std::move(text_); }

  friend bool operator==(const JsonText&, const JsonText&) = default;

 private:
  explicit JsonText(std::string text) : text_(std::move(text)) {}
  std::string text_;
};

using InvokeResponseBody = std::variant<JsonText, Bytes>;

// Every error of the system reaches a page as a JSON value (its display text as a string).
using InvokeError = boost::json::value;
using InvokeResponse = std::expected<InvokeResponseBody, InvokeError>;

// A page callback id, drawn by the page.
using CallbackFn = std::uint32_t;

}  // namespace veyra
