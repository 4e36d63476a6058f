#pragma once
// The origin of one call, decided from the serialized origin of the document
// that made it (never from the document's URL text), and whether a grant's
// context accepts it.

#include "veyra/ipc/access/execution_context.hpp"
#include "veyra/url/url.hpp"

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace veyra::acl {

class Origin {
 public:
  static Origin local() { return Origin(true, std::nullopt); }
  // A remote page; its origin as a URL with the path "/".
  static Origin remote(url::Url origin_url) { return Origin(false, std::move(origin_url)); }
  // An opaque origin ("null") or one that does not parse: remote, and no
  // pattern accepts it.
  static Origin opaque() { return Origin(false, std::nullopt); }

  bool is_local() const noexcept { return local_; }
  // The origin as a URL ("https://a.example.com:8443/"); null when local or opaque.
  const url::Url* remote_url() const noexcept { return url_ ? &*url_ : nullptr; }

  // Both local, or both remote and the context's pattern accepts the origin.
  bool matches(const ExecutionContext& context) const;

 private:
  Origin(bool local, std::optional<url::Url> url) : url_(std::move(url)), local_(local) {}
  std::optional<url::Url> url_;
  bool local_;
};

// The scheme and host of the application's own pages.
inline constexpr std::string_view kLocalScheme = "veyra";
inline constexpr std::string_view kLocalHost = "localhost";

// Classifies a serialized origin ("veyra://localhost", "https://a.example.com:8443",
// "null"). Local when its scheme and host are those of "veyra://localhost" (any
// port) or its scheme is one of `app_schemes`; "null", text that does not parse,
// and text that is more than an origin (credentials, a path, a query or a
// fragment) are opaque; everything else is remote.
Origin classify_origin(std::string_view serialized, std::span<const std::string> app_schemes = {});

}  // namespace veyra::acl
