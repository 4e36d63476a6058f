#pragma once
// Canonicalisation of URL pattern component values, as a URL would hold them.
// Each function throws PatternFailure when the value is not valid for its component.

#include <optional>
#include <string>
#include <string_view>

namespace veyra::url::detail {

std::string canonicalize_protocol(std::string_view value);
std::string canonicalize_username(std::string_view value);
std::string canonicalize_password(std::string_view value);
std::string canonicalize_hostname(std::string_view value);  // as for a special scheme
std::string canonicalize_hostname_for(std::string_view value, std::optional<std::string_view> protocol);
std::string canonicalize_ipv6_hostname(std::string_view value);
std::string canonicalize_port(std::string_view value);
std::string canonicalize_port_for(std::string_view value, std::optional<std::string_view> protocol);
std::string canonicalize_pathname(std::string_view value);
std::string canonicalize_opaque_pathname(std::string_view value);
std::string canonicalize_search(std::string_view value);
std::string canonicalize_hash(std::string_view value);

bool is_special_scheme(std::string_view scheme) noexcept;

}  // namespace veyra::url::detail
