/*
 * Answers requests for embedded assets with a complete HTTP response, on the calling thread or on
 * a pool thread depending on the asset's size. answer_asset_request checks the Origin header, has
 * build assemble headers and body, lets on_response change the result, and turns any AssetError
 * into a 500 answer. The shared AssetServer is only read here, but its callbacks may run on either
 * kind of thread.
 */
#include "veyra/protocol/asset_scheme.hpp"

#include "veyra/core/async_runtime.hpp"
#include "veyra/core/log.hpp"
#include "veyra/protocol/asset_path.hpp"
#include "veyra/protocol/asset_resolver.hpp"

#include <algorithm>

namespace veyra {
namespace {

// A carriage return or line feed would end the header early and let the rest of the value pass as
// further headers.
bool valid_header_value(std::string_view value) {
  return std::ranges::none_of(value, [](char c) { return c == '\r' || c == '\n' || c == '\0'; });
}

std::expected<void, AssetError> add_header(facility::HttpHeaders& headers, std::string_view name, std::string value) {
  if (!valid_header_value(value)) return std::unexpected(AssetError{AssetError::Kind::InvalidHeaderValue, std::string(name)});
  headers.emplace_back(std::string(name), std::move(value));
  return {};
}

// The requester's Origin header, when it has one.
const std::string* origin_of(const facility::HttpRequest& request) {
  // Header names are compared without regard to ASCII case. The pointer leads into
  // request.headers, so it is valid only while the request lives.
  for (const auto& [name, value] : request.headers) {
    if (name.size() == 6 && std::ranges::equal(name, std::string_view("origin"), [](char a, char b) {
          return (a >= 'A' && a <= 'Z' ? static_cast<char>(a - 'A' + 'a') : a) == b;
        })) {
      return &value;
    }
  }
  return nullptr;
}

facility::HttpResponse plain_answer(std::uint16_t status, const std::string& window_origin, std::string_view text) {
  facility::HttpResponse answer;
  answer.status = status;
  answer.headers.emplace_back("Content-Type", "text/plain");
  // Left out when invalid, so that the 500 answer reporting a bad window origin does not carry
  // that same value.
  if (valid_header_value(window_origin)) answer.headers.emplace_back("Access-Control-Allow-Origin", window_origin);
  answer.body.assign(text.begin(), text.end());
  return answer;
}

std::expected<facility::HttpResponse, AssetError> build(const facility::HttpRequest& request,
                                                        const AssetServer& server) {
  facility::HttpResponse response;
  if (server.security.headers) {
    // Any failure in build discards the whole response, so a single bad configured header turns
    // every asset request into a 500 answer before an asset is looked up.
    for (auto& header : config::configured_headers(*server.security.headers)) {
      if (auto added = add_header(response.headers, header.name, std::move(header.value)); !added) {
        return std::unexpected(added.error());
      }
    }
  }
  if (auto added = add_header(response.headers, "Access-Control-Allow-Origin", server.window_origin); !added) {
    return std::unexpected(added.error());
  }
  auto asset = get_asset(server.assets, server.security, request_path(request.uri), server.nonces);
  if (!asset) return std::unexpected(asset.error());
  response.headers.emplace_back("Content-Type", std::move(asset->mime_type));
  if (asset->csp_header) {
    if (auto added = add_header(response.headers, "Content-Security-Policy", std::move(*asset->csp_header)); !added) {
      return std::unexpected(added.error());
    }
  }
  response.status = 200;
  response.body = std::move(asset->bytes);
  return response;
}

}  // namespace

facility::HttpResponse answer_asset_request(const facility::HttpRequest& request, const AssetServer& server) {
  if (server.origin_allowed) {
    // Only a request that carries an Origin header is put to the check; one without it goes on to
    // build.
    if (const auto* origin = origin_of(request); origin != nullptr && !server.origin_allowed(*origin)) {
      // The precisions cap the logged text at 100 and 200 columns, as both strings come from the
      // requester.
      log::warn("veyra::protocol", "refused an asset request from {:.100} for {:.200}", *origin, request.uri);
      return plain_answer(403, server.window_origin, "assets are served to the application's own pages only");
    }
  }
  auto built = build(request, server);
  // Runs for successful answers only; the 403 and 500 answers do not pass through the handler.
  if (built && server.on_response) {
    server.on_response(request, *built);
    // What the handler changed is held to the same rule as the rest.
    for (const auto& [name, value] : built->headers) {
      if (!valid_header_value(value)) {
        built = std::unexpected(AssetError{AssetError::Kind::InvalidHeaderValue, name});
        // Needed right after the assignment, which destroyed the headers this loop was walking.
        // name was copied into the error before that.
        break;
      }
    }
  }
  if (built) return std::move(*built);
  return plain_answer(500, server.window_origin, built.error().text());
}

runtime::UriSchemeHandler asset_scheme_handler(std::shared_ptr<const AssetServer> server) {
  return [server = std::move(server)](std::string_view, facility::HttpRequest request,
                                      runtime::UriSchemeResponder responder) {
    // A small asset decodes and is answered in a few microseconds, less than
    // handing the request to a pool thread and the answer back costs; a large
    // one must not hold up the loop while it decodes.
    if (asset_size(server->assets, request_path(request.uri)) <= kAnsweredInPlace) {
      std::move(responder).respond(answer_asset_request(request, *server));
      return;
    }
    // The task holds its own share of server and owns the request, since both must outlast this
    // call. mutable allows the responder to be moved out when it answers.
    async::spawn_detached([server, request = std::move(request), responder = std::move(responder)]() mutable {
      std::move(responder).respond(answer_asset_request(request, *server));
    });
  };
}

}  // namespace veyra
