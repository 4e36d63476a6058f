/*
 * Tries the narrowest table first and stops at the first success, so one call closes at most one
 * entry.
 */
#include "veyra/app/resource_release.hpp"

#include "veyra/app/app_manager.hpp"

namespace veyra {

std::expected<void, Error> close_resource(const Webview& webview, ResourceId id) {
  if (auto closed = webview.resources().close(id)) return closed;
  auto& manager = webview.app_handle().manager();
  // If the window is no longer found, its table is skipped.
  if (auto window = manager.get_window(webview.window_label())) {
    if (auto closed = window->resources().close(id)) return closed;
  }
  return manager.resources.close(id);
}

}  // namespace veyra
