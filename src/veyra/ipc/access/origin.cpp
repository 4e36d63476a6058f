/*
 * Sorts a serialized origin into local, remote or opaque, and tests the result against a grant's
 * context. Whatever fails a check becomes opaque, which matches neither local nor remote contexts.
 */
#include "veyra/ipc/access/origin.hpp"

#include <algorithm>

namespace veyra::acl {

bool Origin::matches(const ExecutionContext& context) const {
  if (context.is_local()) return local_;
  // An opaque origin has no URL, so this test also guards the dereference below.
  if (local_ || !url_) return false;
  return context.remote->pattern.test(url_->href());
}

Origin classify_origin(std::string_view serialized, std::span<const std::string> app_schemes) {
  if (serialized == "null") return Origin::opaque();
  std::optional<url::Url> parsed = url::Url::parse(serialized);
  if (!parsed || !parsed->has_host() || parsed->has_credentials() || parsed->query() || parsed->fragment()) {
    return Origin::opaque();
  }
  const std::string_view path = parsed->pathname();
  if (!path.empty() && path != "/") return Origin::opaque();
  const std::string_view scheme = parsed->scheme();
  if (scheme == kLocalScheme && parsed->hostname() == kLocalHost) return Origin::local();
  // Only the scheme is compared here, so any host under an application scheme is local.
  if (std::ranges::find(app_schemes, scheme) != app_schemes.end()) return Origin::local();
  if (path.empty()) {
    // A non-special scheme keeps an empty path; patterns see the origin with "/".
    std::optional<url::Url> with_root = url::Url::parse(std::string(serialized) + "/");
    if (!with_root) return Origin::opaque();
    parsed = std::move(with_root);
  }
  return Origin::remote(std::move(*parsed));
}

}  // namespace veyra::acl
