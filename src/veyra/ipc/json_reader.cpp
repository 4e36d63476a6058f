/*
 * Parses one JSON text at a time with a single reused parser whose nesting limit is fixed when the
 * reader is built.
 */
#include "veyra/ipc/json_reader.hpp"

namespace veyra::ipc {
namespace {

boost::json::parse_options options() {
  boost::json::parse_options o;
  o.max_depth = kMaxJsonDepth;
  return o;
}

}  // namespace

JsonReader::JsonReader() : parser_(boost::json::storage_ptr(), options()) {}

std::expected<boost::json::value, std::string> JsonReader::read(std::string_view text) {
  parser_.reset();
  boost::system::error_code ec;
  // write takes a whole text, so unfinished JSON and trailing characters both fail here.
  parser_.write(text.data(), text.size(), ec);
  if (ec) {
    parser_.reset();
    return std::unexpected(ec.message());
  }
  return parser_.release();
}

}  // namespace veyra::ipc
