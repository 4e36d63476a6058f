#include "veyra/runtime/scheme_rules.hpp"

#include <fmt/format.h>

namespace veyra::runtime {

facility::HttpResponse body_too_large_response() {
  facility::HttpResponse response;
  response.status = 413;
  response.headers = {{"Content-Type", "text/plain"},
                      {"Veyra-Response", "error"},
                      {"Access-Control-Allow-Origin", "*"},
                      {"Access-Control-Expose-Headers", "Veyra-Response"}};
  const std::string text = fmt::format("request body larger than {} bytes", kMaxRequestBody);
  response.body.assign(text.begin(), text.end());
  return response;
}

}  // namespace veyra::runtime
