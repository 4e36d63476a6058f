#pragma once
// Creating a native window (and the web view that fills it) on the main thread.

#include "veyra/facility/facility.hpp"
#include "veyra/runtime/runtime_error.hpp"
#include "veyra/runtime/runtime_context.hpp"
#include "veyra/runtime/pending_window.hpp"
#include "veyra/runtime/window_wrapper.hpp"

#include <expected>
#include <memory>
#include <span>
#include <string>

namespace veyra::runtime {

// Settles centring and the overflow margin against a monitor: with no
// requested position the primary monitor, otherwise the first monitor that
// contains it (none: nothing changes). The inner size (the default when none
// was asked for) is held to the size limits, shrunk to the work area less the
// margin, and the centred position is set in logical units.
void place_on_monitor(facility::WindowAttributes& attributes, bool center,
                      std::optional<PhysicalSize<std::uint32_t>> overflow_margin,
                      std::span<const facility::NativeMonitor> monitors,
                      const std::optional<facility::NativeMonitor>& primary);

// Everything the runtime decides before a window exists: it opens maximized
// only when maximizable; its inner size is always set (the default at the
// scale of the monitor it opens on, else the primary one's, held to the
// limits); centring and the overflow margin; the fullscreen monitor (the first
// that contains a requested position).
void settle_window_attributes(WindowBuilderWrapper& builder, std::span<const facility::NativeMonitor> monitors,
                              const std::optional<facility::NativeMonitor>& primary);

// main thread. Settles the attributes against the facility's monitors, creates
// the native window, asks it to redraw and, when a position was requested
// (and no fullscreen), sets it. The error is the facility's text.
std::expected<std::shared_ptr<facility::Window>, std::string> create_native_window(facility::Facility& facility,
                                                                                    WindowBuilderWrapper builder);

// main thread. `window_id_cell` is shared with the first web view's dispatchers.
std::expected<WindowWrapper, Error> create_window(facility::Facility& facility, WindowId window_id,
                                                  WebviewId webview_id, const RuntimeContext& context,
                                                  PendingWindow pending,
                                                  std::shared_ptr<WindowIdCell> window_id_cell);

}  // namespace veyra::runtime
