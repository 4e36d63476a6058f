#include "veyra/runtime/proxy_url.hpp"

#include "veyra/url/url.hpp"

namespace veyra::runtime {

std::expected<facility::ProxyEndpoint, Error> parse_proxy_url(std::string_view text) {
  auto parsed = url::Url::parse(text);
  if (!parsed || !parsed->has_host() || parsed->hostname().empty()) {
    return std::unexpected(Error(ErrorKind::InvalidProxyUrl));
  }
  // The engine takes a proxy as scheme, host and port only: credentials, a
  // path, a query or a fragment would be dropped without a word, so a URL with
  // any of them is refused.
  const auto path = parsed->pathname();
  if (parsed->has_credentials() || !(path.empty() || path == "/") || !parsed->search().empty() ||
      !parsed->hash().empty()) {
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
