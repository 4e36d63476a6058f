#pragma once
// Security headers that the asset scheme adds to its responses, and the value
// forms a header may be configured in.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace veyra::config {

// One header value: a text, a list of texts, or a map of key to value.
struct HeaderSource {
  struct Inline {
    std::string text{};
    friend bool operator==(const Inline&, const Inline&) = default;
  };
  struct List {
    std::vector<std::string> values{};
    friend bool operator==(const List&, const List&) = default;
  };
  struct Map {
    std::vector<std::pair<std::string, std::string>> entries{};  // in the configured order
    friend bool operator==(const Map&, const Map&) = default;
  };

  std::variant<Inline, List, Map> form{Inline{}};

  // The header text: a text unchanged; a list joined by ", "; a map as
  // "key value" pairs joined by "; ".
  std::string to_text() const;

  friend bool operator==(const HeaderSource&, const HeaderSource&) = default;
};

// A value for each header the asset scheme may add; absent ones are not sent.
struct HeaderConfig {
  std::optional<HeaderSource> access_control_allow_credentials{};
  std::optional<HeaderSource> access_control_allow_headers{};
  std::optional<HeaderSource> access_control_allow_methods{};
  std::optional<HeaderSource> access_control_expose_headers{};
  std::optional<HeaderSource> access_control_max_age{};
  std::optional<HeaderSource> cross_origin_embedder_policy{};
  std::optional<HeaderSource> cross_origin_opener_policy{};
  std::optional<HeaderSource> cross_origin_resource_policy{};
  std::optional<HeaderSource> permissions_policy{};
  std::optional<HeaderSource> service_worker_allowed{};
  std::optional<HeaderSource> timing_allow_origin{};
  std::optional<HeaderSource> x_content_type_options{};
  std::optional<HeaderSource> veyra_custom_header{};

  friend bool operator==(const HeaderConfig&, const HeaderConfig&) = default;
};

struct ConfiguredHeader {
  std::string_view name{};  // "Access-Control-Allow-Credentials", ...
  std::string value{};    // the source's text form
};

// The configured headers with their texts, in the order they are sent:
// Access-Control-Allow-Credentials, -Allow-Headers, -Allow-Methods,
// -Expose-Headers, -Max-Age, Cross-Origin-Embedder-Policy, -Opener-Policy,
// -Resource-Policy, Permissions-Policy, Service-Worker-Allowed,
// Timing-Allow-Origin, X-Content-Type-Options, Veyra-Custom-Header.
std::vector<ConfiguredHeader> configured_headers(const HeaderConfig& config);

}  // namespace veyra::config
