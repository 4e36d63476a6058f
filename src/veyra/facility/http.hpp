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
  // The stamp of the main-frame document its web view showed when the request
  // arrived. The runtime sets it before a scheme handler sees the request;
  // facilities leave it 0.
  std::uint64_t document = 0;
};

struct HttpResponse {
  std::uint16_t status = 200;
  HttpHeaders headers;
  std::vector<std::uint8_t> body;
};

}  // namespace veyra::facility
