#pragma once
// The "veyra" scheme: answers a web view's requests from the embedded asset
// table, with the configured security headers, the web view's origin in
// Access-Control-Allow-Origin on every answer, and per-response CSP nonces.

#include "veyra/config/security_config.hpp"
#include "veyra/facility/http.hpp"
#include "veyra/protocol/csp_nonces.hpp"
#include "veyra/protocol/embedded_assets.hpp"
#include "veyra/runtime/webview_attributes.hpp"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

namespace veyra {

// May change a finished answer before it is sent (any thread).
using WebResourceRequestHandler = std::function<void(const facility::HttpRequest&, facility::HttpResponse&)>;

// What one web view's handler serves from. `assets` is the application's
// table, which outlives every web view.
struct AssetServer {
  const EmbeddedAssets& assets;
  config::SecurityConfig security;
  std::string window_origin;  // the web view's origin
  // Whether a request whose Origin header names this (serialized) origin is
  // served; empty: every request is. A request without Origin is served.
  std::function<bool(std::string_view origin)> origin_allowed{};
  WebResourceRequestHandler on_response{};
  NonceSource nonces = random_nonce;
};

// any thread. The whole answer to one request: the asset with status 200;
// status 403 when its Origin is not allowed (logged); or status 500 with the
// error's text as plain text. All carry
// Access-Control-Allow-Origin with the web view's origin. A header value
// holding CR, LF or NUL, configured or set by `on_response`, is refused (the
// 500 answer names the header).
facility::HttpResponse answer_asset_request(const facility::HttpRequest& request, const AssetServer& server);

// The largest asset (decoded bytes) answered on the thread that takes the
// request; larger ones are decoded and answered from the async pool.
inline constexpr std::size_t kAnsweredInPlace = 16 * 1024;

// The scheme handler of one web view: takes the request on the calling thread
// (the loop thread) and answers it there when the asset is at most
// `kAnsweredInPlace` bytes, else from the async pool.
runtime::UriSchemeHandler asset_scheme_handler(std::shared_ptr<const AssetServer> server);

}  // namespace veyra
