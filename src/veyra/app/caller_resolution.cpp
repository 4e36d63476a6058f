/*
 * Turns an optional label into a window or web view by asking the app manager behind the caller's
 * handle. An absent or empty label never reaches the manager, so it cannot end in a not-found
 * error.
 */
#include "veyra/app/caller_resolution.hpp"

#include "veyra/app/app_manager.hpp"

namespace veyra {

std::expected<Window, Error> resolve_window(const Webview& caller, std::optional<std::string_view> label) {
  if (!label || label->empty()) return caller.window();
  if (auto window = caller.app_handle().manager().get_window(*label)) return std::move(*window);
  return std::unexpected(Error(ErrorKind::WindowNotFound));
}

std::expected<Webview, Error> resolve_webview(const Webview& caller, std::optional<std::string_view> label) {
  if (!label || label->empty()) return caller;
  if (auto webview = caller.app_handle().manager().get_webview(*label)) return std::move(*webview);
  return std::unexpected(Error(ErrorKind::WebviewNotFound));
}

}  // namespace veyra
