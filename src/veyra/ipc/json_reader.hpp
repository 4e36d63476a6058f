#pragma once
// JSON from a page, read with bounded nesting. One reader is kept per
// transport handler (loop thread only) so that its parse buffers are reused.

#include <boost/json/parser.hpp>
#include <boost/json/value.hpp>

#include <cstddef>
#include <expected>
#include <string>
#include <string_view>

namespace veyra::ipc {

// Deeper nesting is refused: no command takes arguments nested this deep, and
// the bound keeps a hostile page from making the host recurse.
inline constexpr std::size_t kMaxJsonDepth = 128;

class JsonReader {
 public:
  JsonReader();
  JsonReader(const JsonReader&) = delete;
  JsonReader& operator=(const JsonReader&) = delete;

  // The value of a whole JSON text, or the reader's message.
  std::expected<boost::json::value, std::string> read(std::string_view text);

 private:
  boost::json::parser parser_;
};

}  // namespace veyra::ipc
