/*
 * Reads and swaps the window slot that a web view's clones share, holding its mutex for each
 * access.
 */
#include "veyra/app/webview.hpp"

namespace veyra {

Window Webview::window() const {
  std::lock_guard lock(window_->mutex);
  return window_->window;
}

std::string Webview::window_label() const {
  std::lock_guard lock(window_->mutex);
  return window_->window.label();
}

std::expected<void, Error> Webview::reparent(const Window& target) const {
  // Must run before the slot is locked below: is_webview_window() calls window_label() on
  // registered web views, which takes this same non-recursive mutex.
  if (window().is_webview_window() || target.is_webview_window()) {
    return std::unexpected(Error(ErrorKind::CannotReparentWebviewWindow));
  }
  Window previous = target;
  {
    std::lock_guard lock(window_->mutex);
    std::swap(window_->window, previous);
  }  // the previous handle is dropped outside the lock
  if (auto moved = dispatcher_.reparent(target.dispatcher().id()); !moved) return std::unexpected(Error(moved.error()));
  return {};
}

}  // namespace veyra
