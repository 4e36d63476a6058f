/*
 * Builds the two refusals that custom-scheme requests get for their bodies, both through one
 * helper, so that they carry the same headers and differ only in status and text.
 */
#include "veyra/runtime/scheme_rules.hpp"

#include <fmt/format.h>

namespace veyra::runtime {

namespace {

facility::HttpResponse host_error(std::uint16_t status, const std::string& text) {
  facility::HttpResponse response;
  response.status = status;
  response.headers = {{"Content-Type", "text/plain"},
                      {"Veyra-Response", "error"},
                      {"Access-Control-Allow-Origin", "*"},
                      {"Access-Control-Expose-Headers", "Veyra-Response"}};
  response.body.assign(text.begin(), text.end());
  return response;
}

}  // namespace

facility::HttpResponse body_too_large_response() {
  // 32 << 20 makes this text name 33554432 bytes; the in-flight answer names twice that, 67108864.
  return host_error(413, fmt::format("request body larger than {} bytes", kMaxRequestBody));
}

facility::HttpResponse bodies_in_flight_response() {
  return host_error(503, fmt::format("more than {} bytes of request bodies in flight", kMaxBodiesInFlight));
}

}  // namespace veyra::runtime
