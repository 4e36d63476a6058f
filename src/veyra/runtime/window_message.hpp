#pragma once
// Operations on one native window, carried to the main thread by a Window message.
// Close and Destroy always travel through the queue and are taken by the loop's
// event handler; every other operation is applied by the message handler.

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

// What an operation on a live window reaches on the main thread.
struct WindowTarget {
  facility::Facility& facility;
  WindowWrapper& wrapper;
  facility::Window& window;
};

namespace window_message {
struct Close {};
struct Destroy {};
struct AddEventListener {
  ListenerId id;
  WindowEventListener listener;
};
// One dispatcher operation; dropped unapplied when the window or its native
// object is gone, which makes a getter's caller see FailedToReceiveMessage.
struct Apply {
  std::move_only_function<void(WindowTarget&)> operation;
};
}  // namespace window_message

using WindowMessage = std::variant<window_message::Close, window_message::Destroy, window_message::AddEventListener,
                                   window_message::Apply>;

}  // namespace veyra::runtime
