#pragma once
// The host parser and serialisers: domains, IPv4 (every numeric form), IPv6 and
// opaque hosts.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "veyra/url/url.hpp"

namespace veyra::url::detail {

// Parses input as a host and appends its serialisation to out. Returns the kind
// of host (domain, ipv4, ipv6, opaque) or nullopt on failure, leaving out as it was.
std::optional<HostKind> append_host(std::string& out, std::string_view input, bool is_opaque);

// IPv4 parser: nullopt on failure.
std::optional<std::uint32_t> parse_ipv4(std::string_view input);
void append_ipv4(std::string& out, std::uint32_t address);

using Ipv6Address = std::array<std::uint16_t, 8>;
std::optional<Ipv6Address> parse_ipv6(std::string_view input);
void append_ipv6(std::string& out, const Ipv6Address& address);  // without brackets

bool is_forbidden_host_code_point(unsigned char c) noexcept;
bool is_forbidden_domain_code_point(unsigned char c) noexcept;

}  // namespace veyra::url::detail
