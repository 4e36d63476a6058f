#pragma once
// What every way of creating a window shares: the ids, the detached record,
// and the closure that creates the native window on the main thread.

#include "veyra/runtime/message.hpp"
#include "veyra/runtime/runtime_context.hpp"
#include "veyra/runtime/pending_window.hpp"
#include "veyra/runtime/window_dispatcher.hpp"

namespace veyra::runtime {

struct PreparedWindow {
  DetachedWindow detached;
  CreateWindowClosure create;
};

// any thread. Draws the window id (and the web view id when the window has a
// web view) from the shared counters.
PreparedWindow prepare_window(const RuntimeContext& context, PendingWindow pending);

}  // namespace veyra::runtime
