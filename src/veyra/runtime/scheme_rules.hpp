#pragma once
// What every custom scheme of a web view obeys, whoever handles it: how long a
// request body may be, what a longer one is answered, and which schemes only
// local pages may reach.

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

// No scheme of ours is registered as local, although that would keep pages of
// remote origins from reaching the bridge's and the asset scheme's handlers:
// WebKitGTK then drops the response headers of those schemes (a page sees no
// Access-Control-*, Veyra-Response or Content-Security-Policy header), which
// the bridge's answers and the asset scheme's CSP need. Their handlers check
// the request's Origin instead, and access control refuses remote origins.

}  // namespace veyra::runtime
