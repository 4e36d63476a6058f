#pragma once
// From a request URI to the path the asset table is searched with.

#include <string>
#include <string_view>

namespace veyra {

// any thread. The path of a "veyra" request: the URI is cut at its first "?"
// or "#", parsed, and when its scheme is "veyra" and its host exactly
// "localhost" (no port, no credentials) the path is the text after the host,
// percent-encoding kept; any other URI (another host, one that does not
// parse) gives "", the root page.
std::string request_path(std::string_view uri);

// any thread. The path that is looked up: one trailing "/" dropped, then
// percent-decoded (bytes that are not UTF-8 become U+FFFD); empty becomes
// "index.html", otherwise one leading "/" is removed.
std::string lookup_path(std::string_view path);

// any thread. The asset key of a path: joined to "/" unless it begins there.
std::string asset_key(std::string_view path);

// any thread. The origin of a web view's URL as the scheme's answers name it:
// scheme "://" host, with ":" and the port when the URL gives one that is not
// its scheme's default; "null" when the URL has no host or does not parse.
std::string webview_origin(std::string_view url);

}  // namespace veyra
