#pragma once
// Operations on one native web view, carried to the main thread by a Webview message.

#include "veyra/runtime/ids.hpp"
#include "veyra/runtime/listener_map.hpp"

#include <functional>
#include <variant>

namespace veyra::facility {
class Facility;
class Window;
}  // namespace veyra::facility

namespace veyra::runtime {

struct WindowWrapper;
struct WebviewWrapper;

// What an operation on a live web view reaches on the main thread.
struct WebviewTarget {
  facility::Facility& facility;
  WindowWrapper& window_wrapper;
  facility::Window& window;
  WebviewWrapper& webview;
};

namespace webview_message {
struct AddEventListener {
  ListenerId id;
  WebviewEventListener listener;
};
// One dispatcher operation; dropped unapplied when the window, its native
// object or the web view is gone.
struct Apply {
  std::move_only_function<void(WebviewTarget&)> operation;
};
// Moves the web view into another window's list and content view.
struct Reparent {
  WindowId new_window;
};
// Removes the web view from its window; the view goes with its last reference.
struct Close {};
}  // namespace webview_message

using WebviewMessage = std::variant<webview_message::AddEventListener, webview_message::Apply,
                                    webview_message::Reparent, webview_message::Close>;

}  // namespace veyra::runtime
