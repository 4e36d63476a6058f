#pragma once
// The runtime's records of live windows and their web views (main thread only),
// with the listener maps that other threads add to through messages.

#include "veyra/facility/window_events.hpp"
#include "veyra/runtime/ids.hpp"
#include "veyra/runtime/window_event.hpp"

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace veyra::runtime {

// Listeners keyed by listener id, behind their own lock: the lock is held while
// an event is delivered to them.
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

struct WebviewWrapper {
  std::string label;
  WebviewId id = 0;
  std::shared_ptr<WebviewListeners> listeners = std::make_shared<WebviewListeners>();
};

struct WindowWrapper {
  std::string label;
  // The native window, present from creation until the window is closed.
  std::optional<facility::NativeWindowId> inner;
  std::vector<WebviewWrapper> webviews;
  std::shared_ptr<WindowListeners> window_event_listeners = std::make_shared<WindowListeners>();
  bool has_children = false;
};

// main thread only. Ordered by WindowId.
using WindowsStore = std::map<WindowId, WindowWrapper>;

}  // namespace veyra::runtime
