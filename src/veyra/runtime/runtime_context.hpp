#pragma once
// The state shared by the runtime, its handles and every dispatcher, and the one
// entry for work that must happen on the main thread.

#include "veyra/facility/event_loop.hpp"
#include "veyra/runtime/runtime_error.hpp"
#include "veyra/runtime/ids.hpp"
#include "veyra/runtime/message.hpp"
#include "veyra/runtime/reply_channel.hpp"
#include "veyra/runtime/window_id_store.hpp"

#include <expected>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace veyra::runtime {

class MainThreadContext;
struct RuntimeState;
struct WebContextStore;

// What a runtime event hook is offered before the loop handles an event: a
// native loop event or a queued user message. Answering true consumes it.
struct HookedEvent {
  const facility::LoopEvent* native = nullptr;
  const Message* user = nullptr;
};
using RuntimeHook = std::function<bool(const HookedEvent&)>;

class RuntimeContext {
 public:
  explicit RuntimeContext(std::shared_ptr<RuntimeState> state) : state_(std::move(state)) {}

  // any thread. On the main thread the message is handled at once, on the
  // caller's stack; elsewhere it is queued. FailedToSendMessage when the loop no
  // longer accepts messages.
  std::expected<void, Error> send_user_message(Message message) const;

  // any thread. Always queues, also from the main thread (Close, Destroy and
  // listener registration travel this way).
  std::expected<void, Error> post(Message message) const;

  // any thread. Request/response: `build` turns a reply sender into the message.
  // A send error is answered unchanged; a sender dropped unanswered gives
  // FailedToReceiveMessage. On the main thread the answer is there at once.
  template <typename T, typename Build>
  std::expected<T, Error> request(Build&& build) const {
    auto [sender, receiver] = reply_channel<T>();
    if (auto sent = send_user_message(std::forward<Build>(build)(std::move(sender))); !sent) {
      return std::unexpected(std::move(sent.error()));
    }
    return receive(receiver);
  }

  // any thread. As request(), with `guard` held while the message is built
  // and sent but never while the answer is awaited: the main thread may need
  // the same lock before it gets to the answer.
  template <typename T, typename Build>
  std::expected<T, Error> request(std::mutex& guard, Build&& build) const {
    auto [sender, receiver] = reply_channel<T>();
    {
      std::lock_guard lock(guard);
      if (auto sent = send_user_message(std::forward<Build>(build)(std::move(sender))); !sent) {
        return std::unexpected(std::move(sent.error()));
      }
    }
    return receive(receiver);
  }

  // any thread.
  bool on_main_thread() const;
  std::thread::id main_thread_id() const;
  WindowIdStore& window_id_map() const;
  IdCounter& next_window_id() const;
  IdCounter& next_webview_id() const;
  IdCounter& next_window_event_id() const;
  IdCounter& next_webview_event_id() const;
  bool webview_runtime_installed() const;
  const std::shared_ptr<WebContextStore>& web_contexts() const;
  void add_hook(RuntimeHook hook) const;

  // main thread only.
  MainThreadContext& main_thread() const;

  friend bool operator==(const RuntimeContext& a, const RuntimeContext& b) { return a.state_ == b.state_; }

 private:
  template <typename T>
  static std::expected<T, Error> receive(ReplyReceiver<T>& receiver) {
    if (auto answer = receiver.recv()) return std::move(*answer);
    return std::unexpected(Error(ErrorKind::FailedToReceiveMessage));
  }

  friend class WeakRuntimeContext;
  std::shared_ptr<RuntimeState> state_;
};

// A runtime context that does not keep the runtime alive: for state the
// runtime itself owns (a web view's engine callbacks), which would otherwise
// hold the runtime in a cycle.
class WeakRuntimeContext {
 public:
  explicit WeakRuntimeContext(const RuntimeContext& context) : state_(context.state_) {}
  // any thread. The context while the runtime exists.
  std::optional<RuntimeContext> lock() const {
    if (auto state = state_.lock()) return RuntimeContext(std::move(state));
    return std::nullopt;
  }

 private:
  std::weak_ptr<RuntimeState> state_;
};

}  // namespace veyra::runtime
