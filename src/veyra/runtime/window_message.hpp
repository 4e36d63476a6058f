#pragma once
// Operations on one native window, carried to the main thread by a Window message.
// Close and Destroy always travel through the queue and are taken by the loop's
// event handler; every other operation is applied by the message handler.

#include <variant>

namespace veyra::runtime {

namespace window_message {
struct Close {};
struct Destroy {};
}  // namespace window_message

using WindowMessage = std::variant<window_message::Close, window_message::Destroy>;

}  // namespace veyra::runtime
