#pragma once
// One call from a page as either transport delivers it, parsed once and
// bounded before dispatch sees it.
//
// The scheme transport: a POST to "ipc://localhost/<command, URI-encoded>"
// with "Veyra-Callback", "Veyra-Error", "Veyra-Invoke-Key", the engine's
// "Origin" and the body (JSON or bytes by "Content-Type"). The message
// transport: one JSON text {"cmd", "callback", "error", "payload", "options":
// {"headers", "customProtocolIpcBlocked"}, "__VEYRA_INVOKE_KEY__"} stamped by
// the web process with the posting document's origin and whether the main
// frame posted it.

#include "veyra/facility/http.hpp"
#include "veyra/ipc/header_map.hpp"
#include "veyra/ipc/invoke_body.hpp"
#include "veyra/ipc/json_reader.hpp"

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

namespace veyra::ipc {

struct InvokeRequest {
  std::string cmd;
  CallbackFn callback = 0;
  CallbackFn error = 0;
  // The serialized origin of the document that made the call, as the engine
  // gives it: the "Origin" header, or the posted message's stamp.
  std::string origin;
  // Whether the main frame made the call; the scheme transport cannot tell
  // and leaves it empty.
  std::optional<bool> main_frame;
  InvokeBody body;
  HeaderMap headers;
  std::string invoke_key;
  // A call posted while the page's scheme still works ("customProtocolIpcBlocked"
  // false): on Linux the page posts its small JSON calls because WebKitGTK
  // answers a message sooner than a scheme request. It is answered as the
  // scheme answers: raw bytes reach the page as an ArrayBuffer.
  bool scheme_answers = false;
  // The stamp of the main-frame document the web view showed when the call
  // arrived; the transport handler sets it from the runtime's request.
  std::uint64_t document = 0;
};

// A scheme request that is refused before dispatch: answered with status 500
// and this text.
struct RequestFailure {
  std::string text;
};

// The checks of a POST, in order: command, content type, invoke key, origin,
// callback, error, body. The first failure is the answer.
std::expected<InvokeRequest, RequestFailure> parse_scheme_request(facility::HttpRequest request, JsonReader& reader);

// The command of a scheme URL: the path after its first character,
// percent-decoded as UTF-8 with invalid sequences replaced.
std::string command_from_uri(std::string_view uri);

// A posted message. The failure is the reader's message, shown in the page's
// console after "JSON error: ".
std::expected<InvokeRequest, std::string> parse_message(std::string_view text, std::string origin, bool main_frame,
                                                         JsonReader& reader);

}  // namespace veyra::ipc
