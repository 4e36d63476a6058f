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

std::optional<Window> AppManager::get_window(std::string_view label) {
  std::lock_guard lock(windows_mutex);
  auto it = windows.find(label);
  if (it == windows.end()) return std::nullopt;
  return it->second;
}

std::optional<Webview> AppManager::get_webview(std::string_view label) {
  std::lock_guard lock(webviews_mutex);
  auto it = webviews.find(label);
  if (it == webviews.end()) return std::nullopt;
  return it->second;
}

}  // namespace veyra
