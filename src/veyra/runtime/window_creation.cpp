/*
 * Draws the ids for a new window, builds the record its caller keeps, and packs the rest into a
 * closure that creates the native window later.
 */
#include "veyra/runtime/window_creation.hpp"

#include "veyra/runtime/create_window.hpp"

namespace veyra::runtime {

PreparedWindow prepare_window(const RuntimeContext& context, PendingWindow pending) {
  const auto window_id = context.next_window_id().next();
  std::optional<DetachedWindowWebview> webview;
  WebviewId webview_id = 0;
  // Shared by the dispatcher and the closure, so both see a later reparent.
  auto cell = std::make_shared<WindowIdCell>(window_id);
  if (pending.webview) {
    webview_id = context.next_webview_id().next();
    webview = DetachedWindowWebview{
        DetachedWebview{pending.webview->label, NativeWebviewDispatcher(cell, webview_id, context)},
        pending.webview->webview_attributes.use_https_scheme};
  }
  // Reads `pending`, so it must come before the closure moves it away.
  DetachedWindow detached{window_id, pending.label, NativeWindowDispatcher(window_id, context), std::move(webview)};
  CreateWindowClosure create = [context, window_id, webview_id, cell,
                                pending = std::move(pending)](facility::Facility& facility) mutable {
    return create_window(facility, window_id, webview_id, context, std::move(pending), cell);
  };
  return PreparedWindow{std::move(detached), std::move(create)};
}

}  // namespace veyra::runtime
