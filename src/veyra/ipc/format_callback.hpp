#pragma once
// Answer scripts: how the host calls a page callback by evaluating script.
// Data enters a script only as JSON-writer output or as numbers.

#include "veyra/ipc/invoke_body.hpp"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace veyra::ipc {

// JSON longer than this that begins with "{" or "[" is handed to JSON.parse
// as a string literal, which engines read faster than a long object literal;
// so is any such JSON with a member named "__proto__", which a literal would
// turn into the object's prototype.
inline constexpr std::size_t kMaxJsonLiteral = 10240;
// The longest JSON.parse form; above it the JSON is written as it is.
inline constexpr std::size_t kMaxStringLiteral = 1073741821;

// "window.__VEYRA_INTERNALS__.runCallback(<id>, <data>)", `json` the data.
std::string format_callback(CallbackFn id, std::string_view json);

// Bytes as a JSON array of their values.
std::string byte_array_json(std::span<const std::uint8_t> bytes);

// How raw bytes reach the page: as an array of their values (the message
// transport), or as an ArrayBuffer, as the scheme gives them.
enum class BytesAnswer { kNumbers, kArrayBuffer };

// The script that settles a call: a success to `callback`, an error to `error`.
std::string format_result(const InvokeResponse& response, CallbackFn callback, CallbackFn error,
                          BytesAnswer bytes_as = BytesAnswer::kNumbers);

// console.error("JSON error: " + message), for a posted message that cannot be read.
std::string json_error_console_script(std::string_view message);

}  // namespace veyra::ipc
