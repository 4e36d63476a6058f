/*
 * Writes the scripts that hand a call's result to the page. format_result picks the success or the
 * error callback and the form of the data, and callback_script then writes the data either as a
 * literal or as a JSON.parse call.
 */
#include "veyra/ipc/format_callback.hpp"

#include <boost/json/serialize.hpp>
#include <fmt/format.h>

namespace veyra::ipc {
namespace {

constexpr std::string_view kRunCallback = "window.__VEYRA_INTERNALS__.runCallback(";

std::size_t escaped_size(std::string_view text) {
  std::size_t size = text.size();
  // These are the two characters callback_script escapes; both places must agree, or the size it
  // tests is wrong.
  for (char c : text) size += (c == '\\' || c == '\'') ? 1 : 0;
  return size;
}

// Whether `json` has a member named "__proto__": written as an object
// literal, such a member would set the object's prototype instead of being
// one of its members, so that JSON goes through JSON.parse, which keeps it.
bool names_proto(std::string_view json) { return json.find("\"__proto__\"") != std::string_view::npos; }

// runCallback(id, <before><data><after>), the data written as `json` or as
// JSON.parse of it.
std::string callback_script(CallbackFn id, std::string_view json, std::string_view before, std::string_view after) {
  std::string script;
  // Only objects and arrays are considered for JSON.parse; a long string or number stays a
  // literal. The empty test comes before front(), which needs at least one character.
  const bool parse =
      (json.size() > kMaxJsonLiteral || names_proto(json)) && !json.empty() && (json.front() == '{' || json.front() == '[');
  const std::size_t escaped = parse ? escaped_size(json) : 0;
  // The limit applies to the escaped text plus its wrapper: {"a":"it's"} has 12 characters, 13
  // once escaped and 27 in all.
  const bool use_parse = parse && escaped + 14 <= kMaxStringLiteral;  // "JSON.parse('" + "')"
  script.reserve(kRunCallback.size() + 14 + before.size() + after.size() + (use_parse ? escaped + 14 : json.size()));
  script.append(kRunCallback);
  fmt::format_to(std::back_inserter(script), "{}, ", id);
  script.append(before);
  if (use_parse) {
    script.append("JSON.parse('");
    for (char c : json) {
      // The script's string literal undoes one level of escaping, so a JSON \n is written as \\n
      // for JSON.parse to receive \n again.
      if (c == '\\' || c == '\'') script.push_back('\\');
      script.push_back(c);
    }
    script.append("')");
  } else {
    script.append(json);
  }
  script.append(after);
  script.push_back(')');
  return script;
}

}  // namespace

std::string format_callback(CallbackFn id, std::string_view json) { return callback_script(id, json, {}, {}); }

std::string byte_array_json(std::span<const std::uint8_t> bytes) {
  std::string text;
  // A byte takes at most three digits and a comma, and the brackets add two.
  text.reserve(bytes.size() * 4 + 2);
  text.push_back('[');
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (i != 0) text.push_back(',');
    fmt::format_to(std::back_inserter(text), "{}", bytes[i]);
  }
  text.push_back(']');
  return text;
}

std::string format_result(const InvokeResponse& response, CallbackFn callback, CallbackFn error, BytesAnswer bytes_as) {
  if (!response) return format_callback(error, boost::json::serialize(response.error()));
  if (const auto* bytes = std::get_if<Bytes>(&*response)) {
    const std::string json = byte_array_json(*bytes);
    // The array text starts with a bracket, so a long one can still go through JSON.parse inside
    // the Uint8Array call.
    if (bytes_as == BytesAnswer::kArrayBuffer) return callback_script(callback, json, "new Uint8Array(", ").buffer");
    return format_callback(callback, json);
  }
  return format_callback(callback, std::get<JsonText>(*response).str());
}

std::string json_error_console_script(std::string_view message) {
  const std::string text = fmt::format("JSON error: {}", message);
  // Serializing the message gives a quoted, escaped literal, so quotes or line breaks in it cannot
  // end the string early.
  return fmt::format("console.error({})", boost::json::serialize(boost::json::string_view(text)));
}

}  // namespace veyra::ipc
