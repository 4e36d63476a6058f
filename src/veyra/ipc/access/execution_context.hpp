#pragma once
// Where a resolved grant applies: local pages, or remote pages whose origin a
// URL pattern accepts.

#include "veyra/url/url_pattern.hpp"

#include <optional>
#include <string>

namespace veyra::acl {

// A URL pattern with the text it was compiled from.
struct RemoteUrlPattern {
  std::string source;
  url::UrlPattern pattern;
};

// Local when `remote` is empty.
struct ExecutionContext {
  std::optional<RemoteUrlPattern> remote;

  static ExecutionContext local() { return {}; }
  bool is_local() const noexcept { return !remote.has_value(); }
};

}  // namespace veyra::acl
