#pragma once
// The answers of the "ipc" scheme. Every one, whatever its status, lets a page
// of any origin read it and its "Veyra-Response" header.

#include "veyra/facility/http.hpp"
#include "veyra/ipc/invoke_body.hpp"

#include <string_view>

namespace veyra::ipc {

// A preflight: 200, "Access-Control-Allow-Headers: *", no body.
facility::HttpResponse preflight_answer();
// A method other than POST and OPTIONS: 405 "only POST and OPTIONS are allowed".
facility::HttpResponse method_not_allowed_answer();
// A request refused before dispatch: 500 with the text.
facility::HttpResponse failure_answer(std::string_view text);
// The answer of a dispatched call: 200, "Veyra-Response" "ok" or "error", the
// body as JSON or bytes.
facility::HttpResponse invoke_answer(InvokeResponse response);

}  // namespace veyra::ipc
