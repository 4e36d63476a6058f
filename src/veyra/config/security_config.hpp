#pragma once
// The security settings of the application: CSP, the asset protocol, the
// page pattern, inline capabilities and security headers.

#include "veyra/config/csp.hpp"
#include "veyra/config/header_config.hpp"

#include <boost/json/value.hpp>

#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace veyra::config {

// Which paths the asset protocol may serve: a list of allowed paths, or
// allow and deny lists.
struct FsScopeLists {
  std::vector<std::filesystem::path> allow{};
  std::vector<std::filesystem::path> deny{};
  std::optional<bool> require_literal_leading_dot{};
  friend bool operator==(const FsScopeLists&, const FsScopeLists&) = default;
};
using FsScope = std::variant<std::vector<std::filesystem::path>, FsScopeLists>;

struct AssetProtocolConfig {
  bool enable = false;
  FsScope scope{};  // default: no allowed path

  friend bool operator==(const AssetProtocolConfig&, const AssetProtocolConfig&) = default;
};

// The page pattern: pages talk to the host directly, or through an isolation
// frame whose files are in `dir`.
struct PatternBrownfield {
  friend bool operator==(const PatternBrownfield&, const PatternBrownfield&) = default;
};
struct PatternIsolation {
  std::filesystem::path dir{};
  friend bool operator==(const PatternIsolation&, const PatternIsolation&) = default;
};
using PatternKind = std::variant<PatternBrownfield, PatternIsolation>;

// A capability given inline (its JSON description) or by its identifier.
using CapabilityEntry = std::variant<boost::json::value, std::string>;

struct SecurityConfig {
  std::optional<Csp> csp{};
  std::optional<Csp> dev_csp{};
  bool freeze_prototype = false;
  DisabledCspModificationKind dangerous_disable_asset_csp_modification{};  // the flag form, false
  AssetProtocolConfig asset_protocol{};
  PatternKind pattern{};  // brownfield
  std::vector<CapabilityEntry> capabilities{};
  std::optional<HeaderConfig> headers{};

  friend bool operator==(const SecurityConfig&, const SecurityConfig&) = default;
};

}  // namespace veyra::config
