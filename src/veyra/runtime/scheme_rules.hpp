#pragma once
// What every custom scheme of a web view obeys, whoever handles it: how long a
// request body may be and how many body bytes one web view may have in
// flight, what a request past either is answered, and how far remote pages
// reach the schemes.

#include "veyra/facility/http.hpp"

#include <cstddef>
#include <string_view>

namespace veyra::runtime {

// The longest request body a page may send to the host, over a custom scheme
// or as a posted message. The largest legitimate body is an image handed over
// as RGBA bytes in a JSON array: a 1024 x 1024 icon is 4 MiB of pixels and up
// to 16 MiB of JSON text ("255," a byte). Twice that leaves room for any
// command's arguments, while a hostile page can grow the host by no more than
// this per request.
inline constexpr std::size_t kMaxRequestBody = std::size_t{32} << 20;

// The answer to a body over kMaxRequestBody: status 413, readable by a page of
// any origin, and marked as the host's error so that the page's bridge rejects
// the call instead of retrying it over the other transport.
facility::HttpResponse body_too_large_response();

// The request-body bytes one web view may hold at once, over all its custom
// schemes, from the first byte read until the request is answered: two
// bodies at the cap. Past it a page's requests wait for nothing: they are
// answered at once (bodies_in_flight_response), so a page that floods the
// host with bodies, each under the cap, grows it by no more than this.
inline constexpr std::size_t kMaxBodiesInFlight = 2 * kMaxRequestBody;

// The answer to a request whose body would take its web view past
// kMaxBodiesInFlight: status 503 (its own body may well be under the cap),
// readable by a page of any origin, and marked as the host's error.
facility::HttpResponse bodies_in_flight_response();

// No scheme of ours is registered as local, although WebKit would then keep
// pages of remote origins from the bridge's and the asset scheme's handlers:
// WebKitGTK then drops the response headers of those schemes (a page sees no
// Access-Control-*, Veyra-Response or Content-Security-Policy header), which
// the bridge's answers and the asset scheme's CSP need. So a remote page's
// requests do reach the handlers, and each scheme keeps remote pages out
// itself:
// - Navigations: a remote document's navigation to a page of ours, in the
//   main frame or in a frame, is refused before any request is made (the
//   navigation rules of the application layer); only the application's own
//   loads, a local page's, and a browser-automation session's go there.
// - The bridge ("ipc"): access control refuses every command to a remote or
//   opaque origin, whatever the transport.
// - The asset scheme ("veyra"): a request whose Origin header is not a local
//   page's is answered 403. A page's fetch and every non-GET request carry
//   Origin; WebKit sends none with a plain image, script or style load, which
//   is therefore served to any page that names an asset's address (a remote
//   page cannot read what it gets, beyond what running it or showing it does).

}  // namespace veyra::runtime
