#include "veyra/runtime/proxy_url.hpp"

#include "veyra/url/url.hpp"

namespace veyra::runtime {

std::expected<facility::ProxyEndpoint, Error> parse_proxy_url(std::string_view text) {
  auto parsed = url::Url::parse(text);
  if (!parsed || !parsed->has_host() || parsed->hostname().empty()) {
    return std::unexpected(Error(ErrorKind::InvalidProxyUrl));
  }
  facility::ProxyEndpoint endpoint;
  if (parsed->scheme() == "http") {
    endpoint.kind = facility::ProxyEndpoint::Kind::Http;
  } else if (parsed->scheme() == "socks5") {
    endpoint.kind = facility::ProxyEndpoint::Kind::Socks5;
  } else {
    return std::unexpected(Error(ErrorKind::InvalidProxyUrl));
  }
  endpoint.host = parsed->hostname();
  endpoint.port = parsed->port();
  return endpoint;
}

}  // namespace veyra::runtime
