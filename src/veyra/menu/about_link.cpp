/*
 * Parses the website text and returns its serialised href, or nullopt on parse failure or another
 * scheme.
 */
#include "veyra/menu/about_link.hpp"

#include "veyra/url/url.hpp"

namespace veyra::menu {

std::optional<std::string> about_link(std::string_view website) {
  const auto url = url::Url::parse(website);
  if (!url || (url->scheme() != "http" && url->scheme() != "https")) return std::nullopt;
  return std::string(url->href());
}

}  // namespace veyra::menu
