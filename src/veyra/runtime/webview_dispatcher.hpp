#pragma once
// Handles through which any thread operates a web view. Every operation sends
// one Webview message addressed by the web view's current window, read and
// held under the shared window-id cell while the message is sent, so that a
// concurrent reparent cannot address a stale window.

#include "veyra/config/color.hpp"
#include "veyra/facility/native_webview.hpp"
#include "veyra/runtime/runtime_error.hpp"
#include "veyra/runtime/geometry.hpp"
#include "veyra/runtime/ids.hpp"
#include "veyra/runtime/listener_map.hpp"
#include "veyra/runtime/runtime_context.hpp"
#include "veyra/runtime/webview_wrapper.hpp"

#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace veyra::runtime {

class NativeWebviewDispatcher {
 public:
  NativeWebviewDispatcher(std::shared_ptr<WindowIdCell> window_id, WebviewId webview_id, RuntimeContext context)
      : window_id_(std::move(window_id)), webview_id_(webview_id), context_(std::move(context)) {}

  // any thread, for every operation.
  WindowId window_id() const { return window_id_->get(); }
  WebviewId webview_id() const { return webview_id_; }
  const RuntimeContext& context() const { return context_; }

  // Scripts evaluated before the first navigation has committed run right after it.
  std::expected<void, Error> eval_script(std::string script) const;
  // An answer to a page: runs only in the document stamped `document`, the
  // one that asked. Once the view shows a later document it is dropped, so an
  // answer never reaches a page that did not ask for it.
  std::expected<void, Error> eval_script_in(DocumentStamp document, std::string script) const;
  // Always through the queue; the id is answered even when the send fails.
  ListenerId on_webview_event(WebviewEventListener listener) const;

  // Physical units.
  std::expected<PhysicalPosition<std::int32_t>, Error> position() const;
  std::expected<PhysicalSize<std::uint32_t>, Error> size() const;
  std::expected<void, Error> set_position(Position position) const;
  std::expected<void, Error> set_size(Size size) const;
  std::expected<void, Error> set_auto_resize(bool auto_resize) const;
  std::expected<void, Error> set_background_color(std::optional<config::Color> color) const;
  std::expected<void, Error> set_zoom(double scale) const;
  std::expected<void, Error> set_focus() const;
  std::expected<void, Error> show() const;
  std::expected<void, Error> hide() const;
  std::expected<void, Error> print() const;
  std::expected<void, Error> clear_all_browsing_data() const;
  std::expected<void, Error> reparent(WindowId window) const;
  // Queued, also from the main thread (as a window's close is): the web view
  // may be the one whose engine callback is running.
  std::expected<void, Error> close() const;

  // Cookies of the web view's data store. Reading waits for the engine, so it
  // is for other threads: on the main thread it answers FailedToReceiveMessage.
  // Setting and deleting wait for nothing; their failures are logged.
  std::expected<std::vector<facility::Cookie>, Error> cookies() const;
  std::expected<std::vector<facility::Cookie>, Error> cookies_for_url(std::string url) const;
  std::expected<void, Error> set_cookie(facility::Cookie cookie) const;
  std::expected<void, Error> delete_cookie(facility::Cookie cookie) const;

 private:
  std::expected<void, Error> send(std::move_only_function<void(WebviewTarget&)> operation) const;
  template <typename T, typename F>
  std::expected<T, Error> query(F read) const;
  std::expected<std::vector<facility::Cookie>, Error> read_cookies(std::optional<std::string> url) const;

  std::shared_ptr<WindowIdCell> window_id_;
  WebviewId webview_id_;
  RuntimeContext context_;
};

// What the IPC handler and the application layer hold of a web view.
struct DetachedWebview {
  std::string label;
  NativeWebviewDispatcher dispatcher;
};

}  // namespace veyra::runtime
