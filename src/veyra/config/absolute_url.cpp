/*
 * Runs the URL parser without a base and copies the scheme and serialised text into owned strings.
 */
#include "veyra/config/absolute_url.hpp"

#include "veyra/url/url.hpp"

namespace veyra::config {

std::optional<AbsoluteUrl> parse_absolute_url(std::string_view text) {
  auto url = url::Url::parse(text);
  if (!url) return std::nullopt;
  return AbsoluteUrl{std::string(url->scheme()), std::string(url->href())};
}

}  // namespace veyra::config
