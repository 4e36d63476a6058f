// Feeds arbitrary text to the window configuration reader (which reads every
// nested record: colours, positions, effects, overflow margins, URLs). What it
// accepts must write back as JSON that reads to an equal record, and writing
// that record again must give the same text.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include <boost/json.hpp>

#include "veyra/config/window_config_json.hpp"

namespace {

void require(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto config = veyra::config::read_window_config_text(text);
  if (!config) {
    (void)config.error().message();
    return 0;
  }
  const std::string written = boost::json::serialize(veyra::config::to_json(*config));
  const auto again = veyra::config::read_window_config_text(written);
  require(again.has_value());
  require(*again == *config);
  require(boost::json::serialize(veyra::config::to_json(*again)) == written);
  return 0;
}
