#pragma once
// Building a web view inside a native window from a pending web view.

#include "veyra/facility/facility.hpp"
#include "veyra/runtime/runtime_error.hpp"
#include "veyra/runtime/runtime_context.hpp"
#include "veyra/runtime/webview_attributes.hpp"
#include "veyra/runtime/webview_wrapper.hpp"

#include <expected>
#include <memory>

namespace veyra::runtime {

// The environment switch for browser automation; on only for exactly "true".
inline constexpr const char* kAutomationVariable = "VEYRA_WEBVIEW_AUTOMATION";
bool automation_enabled();

// main thread. `window_id` is the cell the web view's dispatchers share.
std::expected<WebviewWrapper, Error> create_webview(facility::Facility& facility, facility::Window& window,
                                                    std::shared_ptr<WindowIdCell> window_id, WebviewId webview_id,
                                                    const RuntimeContext& context, PendingWebview pending,
                                                    WebviewKind kind);

}  // namespace veyra::runtime
