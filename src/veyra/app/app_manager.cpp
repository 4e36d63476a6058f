/*
 * Keeps scheme handlers in a map under a mutex: registering replaces an earlier handler, and
 * reading answers a copy made under the lock.
 */
#include "veyra/app/app_manager.hpp"

namespace veyra {

void AppManager::register_uri_scheme_protocol(std::string scheme, UriSchemeProtocolHandler handler) {
  std::lock_guard lock(protocols_mutex_);
  uri_scheme_protocols_.insert_or_assign(std::move(scheme), std::move(handler));
}

std::map<std::string, UriSchemeProtocolHandler> AppManager::uri_scheme_protocols() const {
  std::lock_guard lock(protocols_mutex_);
  return uri_scheme_protocols_;
}

}  // namespace veyra
