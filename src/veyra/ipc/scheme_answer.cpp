/*
 * Builds the HTTP answers of the scheme transport. Each builder starts from answer, which sets the
 * status and the headers that let a page of another origin read the result, then adds its own
 * header or body. A command's own error still has status 200 and is told apart by Veyra-Response;
 * status 500 comes from failure_answer.
 */
#include "veyra/ipc/scheme_answer.hpp"

#include <boost/json/serialize.hpp>

namespace veyra::ipc {
namespace {

facility::HttpResponse answer(std::uint16_t status, std::string_view content_type, std::size_t extra) {
  facility::HttpResponse response;
  response.status = status;
  response.headers.reserve(3 + extra);
  response.headers.emplace_back("Access-Control-Allow-Origin", "*");
  // A cross-origin script can read Veyra-Response only because it is listed here.
  response.headers.emplace_back("Access-Control-Expose-Headers", "Veyra-Response");
  if (!content_type.empty()) response.headers.emplace_back("Content-Type", std::string(content_type));
  return response;
}

Bytes to_bytes(std::string_view text) { return Bytes(text.begin(), text.end()); }

}  // namespace

facility::HttpResponse preflight_answer() {
  auto response = answer(200, {}, 1);
  response.headers.emplace_back("Access-Control-Allow-Headers", "*");
  return response;
}

facility::HttpResponse method_not_allowed_answer() {
  auto response = answer(405, "text/plain", 0);
  response.body = to_bytes("only POST and OPTIONS are allowed");
  return response;
}

facility::HttpResponse failure_answer(std::string_view text) {
  auto response = answer(500, "text/plain", 0);
  response.body = to_bytes(text);
  return response;
}

facility::HttpResponse invoke_answer(InvokeResponse result) {
  if (!result) {
    auto response = answer(200, "application/json", 1);
    response.headers.emplace_back("Veyra-Response", "error");
    response.body = to_bytes(boost::json::serialize(result.error()));
    return response;
  }
  const bool raw = std::holds_alternative<Bytes>(*result);
  auto response = answer(200, raw ? "application/octet-stream" : "application/json", 1);
  response.headers.emplace_back("Veyra-Response", "ok");
  if (raw) {
    // result was taken by value, so its bytes can be moved out; JSON text is copied into the body.
    response.body = std::move(std::get<Bytes>(*result));
  } else {
    response.body = to_bytes(std::get<JsonText>(*result).str());
  }
  return response;
}

}  // namespace veyra::ipc
