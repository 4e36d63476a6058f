// Feeds page-controlled bytes to the bridge's request parsing and argument
// extraction: a scheme request (its URI, headers and body cut from the input),
// a posted message, a command's argument record and a channel argument read
// from a JSON payload. Whatever is parsed must be bounded and consistent.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <boost/json.hpp>

#include "veyra/ipc/arguments.hpp"
#include "veyra/ipc/channel_wire.hpp"
#include "veyra/ipc/format_callback.hpp"
#include "veyra/ipc/invoke_request.hpp"
#include "veyra/ipc/scheme_answer.hpp"

namespace {

void require(bool condition) {
  if (!condition) std::abort();
}

struct Args {
  std::uint32_t count = 0;
  std::string name;
  std::optional<std::vector<double>> values;
  std::optional<boost::json::value> extra;
};
constexpr std::array kArgs{veyra::config::argument<&Args::count>("count"),
                           veyra::config::argument<&Args::name>("name"),
                           veyra::config::argument<&Args::values>("values"),
                           veyra::config::argument<&Args::extra>("extra")};

// The next piece of the input up to a NUL byte.
std::string_view take(std::string_view& input) {
  // Without a NUL, substr takes the whole rest and input ends up empty. From "a\0b" the piece is
  // "a" and "b" stays; the NUL itself is dropped.
  const auto end = input.find('\0');
  const std::string_view piece = input.substr(0, end);
  input.remove_prefix(end == std::string_view::npos ? input.size() : end + 1);
  return piece;
}

// The command name doubles as the error value, so input text reaches both answer paths as a
// rejection. A rejected command must still be answered with status 200, and its script must still
// be a runCallback call.
void check_request(const veyra::ipc::InvokeRequest& request) {
  const auto answer = veyra::ipc::invoke_answer(std::unexpected(boost::json::value(request.cmd)));
  require(answer.status == 200);
  const auto script = veyra::ipc::format_result(std::unexpected(boost::json::value(request.cmd)), request.callback,
                                                request.error);
  require(script.starts_with("window.__VEYRA_INTERNALS__.runCallback("));
  if (const auto* json = std::get_if<boost::json::value>(&request.body)) {
    (void)veyra::ipc::format_callback(request.callback, boost::json::serialize(*json));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // The first byte only picks the path, which is why empty input returns before this read. A byte
  // of 7 gives 1, the posted message; a remainder of 2 falls through to the argument readers.
  const std::uint8_t mode = data[0] % 3;
  std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
  // Static, so one reader serves every run in the process and meets each input after whatever it
  // read before.
  static veyra::ipc::JsonReader reader;

  if (mode == 0) {
    veyra::facility::HttpRequest request;
    request.method = "POST";
    request.uri = "ipc://localhost/" + std::string(take(input));
    // Values are cut from the input in this order. Origin stands twice, in different case, so one
    // request can carry it as a duplicate.
    static constexpr const char* kNames[] = {"Content-Type", "Veyra-Invoke-Key", "Origin", "Veyra-Callback",
                                             "Veyra-Error",  "veyra-channel-id", "ORIGIN"};
    for (const char* name : kNames) {
      if (input.empty()) break;
      const std::string_view value = take(input);
      // A lone "-" leaves this header out but still uses up a piece, so later headers can be set
      // without it; an empty piece gives a header with an empty value.
      if (value != "-") request.headers.emplace_back(name, std::string(value));
    }
    request.body.assign(input.begin(), input.end());
    auto parsed = veyra::ipc::parse_scheme_request(std::move(request), reader);
    if (!parsed) {
      require(!parsed.error().text.empty());
      (void)veyra::ipc::failure_answer(parsed.error().text);
      return 0;
    }
    check_request(*parsed);
    return 0;
  }

  if (mode == 1) {
    auto parsed = veyra::ipc::parse_message(input, "null", true, reader);
    if (!parsed) {
      require(!parsed.error().empty());
      return 0;
    }
    require(parsed->main_frame == true);
    check_request(*parsed);
    return 0;
  }

  auto payload = reader.read(input);
  if (!payload) return 0;
  const veyra::InvokeBody body(std::move(*payload));
  auto args = veyra::ipc::read_command_arguments(kArgs, "fuzz", body);
  if (!args) require(!args.error().empty());
  if (const auto* object = std::get<boost::json::value>(body).if_object()) {
    if (const auto* channel = object->if_contains("channel")) {
      auto id = veyra::ipc::parse_channel_argument(*channel);
      // This holds one way only: an accepted id must come from a prefixed string, while a prefixed
      // string may still be refused.
      if (id) require(channel->is_string() && channel->get_string().subview().starts_with(veyra::ipc::kChannelPrefix));
    }
  }
  // The same input again as raw bytes, which carry no named arguments: reading must fail even
  // though these bytes just parsed as JSON.
  const veyra::InvokeBody bytes(veyra::Bytes(input.begin(), input.end()));
  require(!veyra::ipc::read_command_arguments(kArgs, "fuzz", bytes).has_value());
  return 0;
}
