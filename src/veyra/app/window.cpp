/*
 * Finds a window's web views by filtering the application's registered ones on their current
 * window label, so a reparented one follows its slot.
 */
#include "veyra/app/window.hpp"

#include "veyra/app/app_manager.hpp"

#include <algorithm>

namespace veyra {

std::vector<Webview> Window::webviews() const {
  auto webviews = app_.manager().webviews().all();
  std::erase_if(webviews, [&](const Webview& webview) { return webview.window_label() != label_; });
  return webviews;
}

bool Window::is_webview_window() const {
  // Window "main" holding web views "main" and "side" yields false.
  return std::ranges::all_of(webviews(), [&](const Webview& webview) { return webview.label() == label_; });
}

}  // namespace veyra
