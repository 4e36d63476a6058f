#pragma once
// The proxy a web view's traffic goes through, from its URL.

#include "veyra/facility/native_webview.hpp"
#include "veyra/runtime/runtime_error.hpp"

#include <expected>
#include <string_view>

namespace veyra::runtime {

// "http://host[:port]" gives an HTTP proxy, "socks5://host[:port]" a SOCKS5
// one; the host is kept as the URL writes it (IPv6 in brackets), the port is
// the explicit port in decimal or empty. Anything else is InvalidProxyUrl,
// and so is a URL with credentials, a path other than "/", a query or a
// fragment (the engine would drop them).
std::expected<facility::ProxyEndpoint, Error> parse_proxy_url(std::string_view url);

}  // namespace veyra::runtime
