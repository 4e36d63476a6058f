#pragma once
// The runtime's records of live windows (main thread only), with the listener
// maps that other threads add to through messages.

#include "veyra/facility/native_window.hpp"
#include "veyra/runtime/ids.hpp"
#include "veyra/runtime/listener_map.hpp"
#include "veyra/runtime/webview_wrapper.hpp"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace veyra::runtime {

struct WindowWrapper {
  std::string label;
  // The native window, present from creation until the window is closed.
  std::shared_ptr<facility::Window> inner;
  std::vector<WebviewWrapper> webviews;  // in creation order
  std::shared_ptr<WindowListeners> window_event_listeners = std::make_shared<WindowListeners>();
  // Set once a further web view has been added to the window; never cleared.
  bool has_children = false;

  WebviewWrapper* find_webview(WebviewId id);
};

// main thread only. Ordered by WindowId.
using WindowsStore = std::map<WindowId, WindowWrapper>;

}  // namespace veyra::runtime
