/*
 * Reads the security headers from a JSON object into a HeaderConfig. A table ties each header name
 * to its field; a key is looked up there, checked against the headers already seen, and its value
 * is read into the field the row points to. Reading stops at the first fault, and the error
 * carries the path to it.
 */
#include "veyra/config/header_config_json.hpp"

#include "veyra/config/json_read.hpp"

#include <array>
#include <bitset>
#include <optional>

namespace veyra::config {
namespace {

struct HeaderField {
  std::string_view name;
  std::optional<HeaderSource> HeaderConfig::*member;
};

// A row's position is the index that header_index() returns and that the `seen` bits use.
constexpr std::array<HeaderField, 13> kHeaders{{
    {"Access-Control-Allow-Credentials", &HeaderConfig::access_control_allow_credentials},
    {"Access-Control-Allow-Headers", &HeaderConfig::access_control_allow_headers},
    {"Access-Control-Allow-Methods", &HeaderConfig::access_control_allow_methods},
    {"Access-Control-Expose-Headers", &HeaderConfig::access_control_expose_headers},
    {"Access-Control-Max-Age", &HeaderConfig::access_control_max_age},
    {"Cross-Origin-Embedder-Policy", &HeaderConfig::cross_origin_embedder_policy},
    {"Cross-Origin-Opener-Policy", &HeaderConfig::cross_origin_opener_policy},
    {"Cross-Origin-Resource-Policy", &HeaderConfig::cross_origin_resource_policy},
    {"Permissions-Policy", &HeaderConfig::permissions_policy},
    {"Service-Worker-Allowed", &HeaderConfig::service_worker_allowed},
    {"Timing-Allow-Origin", &HeaderConfig::timing_allow_origin},
    {"X-Content-Type-Options", &HeaderConfig::x_content_type_options},
    {"Veyra-Custom-Header", &HeaderConfig::veyra_custom_header},
}};
// The row of "Permissions-Policy" in kHeaders, counted from 0. It has to change when a row is
// added or removed before it, or the other spelling would fill the wrong field.
constexpr std::size_t kPermissionsPolicy = 8;
// The other spelling of the permissions header.
constexpr std::string_view kPermissionPolicy = "Permission-Policy";

constexpr std::string_view kSourceForms = "a string, an array of strings or an object of strings";

std::optional<std::size_t> header_index(std::string_view key) {
  if (key == kPermissionPolicy) return kPermissionsPolicy;
  for (std::size_t i = 0; i < kHeaders.size(); ++i) {
    if (kHeaders[i].name == key) return i;
  }
  return std::nullopt;
}

// The extra slot is for the second spelling of the permissions header, which has no row of its
// own.
std::string accepted_keys() {
  std::array<std::string_view, kHeaders.size() + 1> names{};
  for (std::size_t i = 0; i < kHeaders.size(); ++i) names[i] = kHeaders[i].name;
  names.back() = kPermissionPolicy;
  return json_read::quoted_list(names);
}

std::expected<std::optional<HeaderSource>, ConfigError> read_source(const boost::json::value& v) {
  // Null is a successful read of "no source": the field stays empty, but the caller has already
  // marked the header as seen.
  if (v.is_null()) return std::nullopt;
  if (v.is_string()) return HeaderSource{HeaderSource::Inline{std::string(v.get_string())}};
  if (v.is_array()) {
    HeaderSource::List list;
    for (const auto& item : v.get_array()) {
      auto text = json_read::read_string(item);
      // The item's own error is replaced by one that lists all the accepted forms, and the item's
      // index is not reported.
      if (!text) return std::unexpected(json_read::invalid_type(item, kSourceForms));
      list.values.push_back(std::move(*text));
    }
    return HeaderSource{std::move(list)};
  }
  if (v.is_object()) {
    HeaderSource::Map map;
    for (const auto& entry : v.get_object()) {
      auto text = json_read::read_string(entry.value());
      // The inner key is added here and the header name by the caller, so a bad "camera" entry is
      // reported at "Permissions-Policy.camera".
      if (!text) return std::unexpected(std::move(text.error()).within(entry.key()));
      map.entries.emplace_back(std::string(entry.key()), std::move(*text));
    }
    return HeaderSource{std::move(map)};
  }
  return std::unexpected(json_read::invalid_type(v, kSourceForms));
}

}  // namespace

std::expected<HeaderConfig, ConfigError> read_header_config(const boost::json::value& v) {
  if (!v.is_object()) return std::unexpected(json_read::invalid_type(v, "an object of headers"));
  HeaderConfig config;
  std::bitset<kHeaders.size()> seen;
  for (const auto& entry : v.get_object()) {
    const auto index = header_index(entry.key());
    if (!index) {
      return std::unexpected(make_error(ConfigErrorKind::UnknownField, std::string(entry.key()), accepted_keys()));
    }
    const auto& header = kHeaders[*index];
    // Keys in a JSON object are unique, so this catches the two spellings of the permissions
    // header, which share one index. It applies even when the first of them was null.
    if (seen.test(*index)) {
      return std::unexpected(make_error(ConfigErrorKind::DuplicateField, std::string(header.name)));
    }
    seen.set(*index);
    auto source = read_source(entry.value());
    if (!source) return std::unexpected(std::move(source.error()).within(entry.key()));
    // The dot binds tighter than the member-pointer operator, so this selects the field of
    // `config` that header.member points to.
    config.*header.member = std::move(*source);
  }
  return config;
}

}  // namespace veyra::config
