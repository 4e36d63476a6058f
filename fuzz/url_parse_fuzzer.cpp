// Feeds arbitrary bytes to the URL parser, alone and against a base, and
// checks that what it answers is self-consistent.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "veyra/url/url.hpp"

namespace {

void require(bool condition) {
  if (!condition) std::abort();
}

void check(const veyra::url::Url& url) {
  // The serialisation parses again to itself, with the same components.
  const std::optional<veyra::url::Url> again = veyra::url::Url::parse(url.href());
  require(again.has_value());
  require(again->href() == url.href());
  require(again->pathname() == url.pathname());
  require(again->host() == url.host());
  require(again->search() == url.search());
  require(again->hash() == url.hash());
  require(again->username() == url.username());
  require(again->password() == url.password());
  require(url.protocol().size() == url.scheme().size() + 1);
  require(url.href().starts_with(url.protocol()));
  (void)url.origin();
  (void)url.port_number();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  // Input: "<url>" or "<url>\n<base>".
  const std::size_t newline = text.find('\n');
  const std::string_view input = text.substr(0, newline);
  if (const std::optional<veyra::url::Url> url = veyra::url::Url::parse(input)) check(*url);
  if (newline != std::string_view::npos) {
    if (const std::optional<veyra::url::Url> base = veyra::url::Url::parse(text.substr(newline + 1))) {
      if (const std::optional<veyra::url::Url> url = veyra::url::Url::parse(input, &*base)) check(*url);
    }
  }
  (void)veyra::url::percent_decode(text);
  (void)veyra::url::encode_uri_component(text);
  return 0;
}
