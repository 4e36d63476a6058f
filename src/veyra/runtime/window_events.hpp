#pragma once
// What happens to a window on the main thread when its native events arrive or
// it is asked to close or be destroyed.

#include "veyra/facility/native_window_events.hpp"
#include "veyra/core/dpi.hpp"
#include "veyra/runtime/ids.hpp"

#include <cstdint>

namespace veyra::runtime {

class MainThreadContext;
struct WindowWrapper;

// main thread. Translates one native window event and delivers it.
void handle_native_window_event(MainThreadContext& context, const facility::NativeWindowEvent& event);

// main thread. Asks the listeners and the run callback whether the window may
// close; unless one of them keeps it open, drops its native object.
void close_request_handshake(MainThreadContext& context, WindowId id);

// main thread. Drops the window's native object without asking anyone.
void destroy_window(MainThreadContext& context, WindowId id);

// main thread. Places every web view that follows the window's size by its
// ratios, for the new inner size (physical).
void relayout_child_webviews(WindowWrapper& wrapper, PhysicalSize<std::uint32_t> size);

}  // namespace veyra::runtime
