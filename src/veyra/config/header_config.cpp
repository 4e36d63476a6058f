/*
 * Turns the configured security headers into name and text pairs ready to be sent.
 * configured_headers() walks a fixed table of names and fields, skips the unset ones and asks each
 * remaining source for its text. The table's order is the order of the result.
 */
#include "veyra/config/header_config.hpp"

#include <array>

namespace veyra::config {

namespace {

// `render` appends one item to the text it is given. The separator goes in before each item but
// the first, so an empty range gives an empty text.
template <typename Items, typename Render>
std::string join(const Items& items, std::string_view separator, Render render) {
  std::string text;
  bool first = true;
  for (const auto& item : items) {
    if (!first) text += separator;
    first = false;
    render(text, item);
  }
  return text;
}

}  // namespace

std::string HeaderSource::to_text() const {
  if (const auto* text = std::get_if<Inline>(&form)) return text->text;
  if (const auto* list = std::get_if<List>(&form)) {
    return join(list->values, ", ", [](std::string& out, const std::string& v) { out += v; });
  }
  // The entries ("camera", "()") and ("geolocation", "(self)") become "camera (); geolocation
  // (self)".
  return join(std::get<Map>(form).entries, "; ", [](std::string& out, const auto& entry) {
    out += entry.first;
    out += ' ';
    out += entry.second;
  });
}

std::vector<ConfiguredHeader> configured_headers(const HeaderConfig& config) {
  // The table points into `config` and copies no source. The names are string literals, so the
  // views in the result outlive this call.
  const std::array<std::pair<std::string_view, const std::optional<HeaderSource>*>, 13> headers{{
      {"Access-Control-Allow-Credentials", &config.access_control_allow_credentials},
      {"Access-Control-Allow-Headers", &config.access_control_allow_headers},
      {"Access-Control-Allow-Methods", &config.access_control_allow_methods},
      {"Access-Control-Expose-Headers", &config.access_control_expose_headers},
      {"Access-Control-Max-Age", &config.access_control_max_age},
      {"Cross-Origin-Embedder-Policy", &config.cross_origin_embedder_policy},
      {"Cross-Origin-Opener-Policy", &config.cross_origin_opener_policy},
      {"Cross-Origin-Resource-Policy", &config.cross_origin_resource_policy},
      {"Permissions-Policy", &config.permissions_policy},
      {"Service-Worker-Allowed", &config.service_worker_allowed},
      {"Timing-Allow-Origin", &config.timing_allow_origin},
      {"X-Content-Type-Options", &config.x_content_type_options},
      {"Veyra-Custom-Header", &config.veyra_custom_header},
  }};
  std::vector<ConfiguredHeader> out;
  for (const auto& [name, source] : headers) {
    // The first dereference reaches the optional, the second its source. A source that is set but
    // empty still yields a header, with an empty value.
    if (*source) out.push_back(ConfiguredHeader{name, (*source)->to_text()});
  }
  return out;
}

}  // namespace veyra::config
