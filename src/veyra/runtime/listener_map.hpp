#pragma once
// Listeners keyed by listener id, behind their own lock: the lock is held while
// an event is delivered to them, so a listener must not add or remove listeners
// of the same object synchronously.

#include "veyra/runtime/ids.hpp"
#include "veyra/runtime/window_event.hpp"

#include <functional>
#include <map>
#include <mutex>

namespace veyra::runtime {

template <typename Event>
struct ListenerMap {
  std::mutex mutex;
  std::map<ListenerId, std::function<void(const Event&)>> listeners;

  void insert(ListenerId id, std::function<void(const Event&)> listener) {
    std::lock_guard lock(mutex);
    listeners.insert_or_assign(id, std::move(listener));
  }
  void deliver(const Event& event) {
    std::lock_guard lock(mutex);
    for (auto& [id, listener] : listeners) listener(event);
  }
};

using WindowListeners = ListenerMap<WindowEvent>;
using WebviewListeners = ListenerMap<WebviewEvent>;
using WindowEventListener = std::function<void(const WindowEvent&)>;
using WebviewEventListener = std::function<void(const WebviewEvent&)>;

}  // namespace veyra::runtime
