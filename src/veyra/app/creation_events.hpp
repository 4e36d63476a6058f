#pragma once
// The page events that announce new windows and web views, and the drag
// events a web view forwards to its own page. Each is one call so that the
// event bus is reached from one place.

#include "veyra/app/app_handle.hpp"
#include "veyra/runtime/window_event.hpp"

#include <string_view>

namespace veyra {

class Webview;

// "veyra://window-created" to every listener, payload {"label": label}.
// Delivery errors are dropped.
void emit_window_created(const AppHandle& app, std::string_view label);

// "veyra://webview-created" to every listener, payload {"label": label}.
// Delivery errors are dropped.
void emit_webview_created(const AppHandle& app, std::string_view label);

// One of "veyra://drag-enter", "veyra://drag-over", "veyra://drag-drop" and
// "veyra://drag-leave" to the listeners of `webview`. Delivery errors are dropped.
void emit_webview_drag_event(const Webview& webview, const runtime::WebviewEvent& event);

}  // namespace veyra
