#pragma once
// HTTP requests and responses exchanged with a web view's custom schemes.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace veyra::facility {

using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

struct HttpRequest {
  std::string method = "GET";
  std::string uri;  // as the engine gives it, percent-encoding kept
  HttpHeaders headers;
  std::vector<std::uint8_t> body;
};

struct HttpResponse {
  std::uint16_t status = 200;
  HttpHeaders headers;
  std::vector<std::uint8_t> body;
};

}  // namespace veyra::facility
