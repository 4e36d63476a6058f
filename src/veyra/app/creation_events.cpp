#include "veyra/app/creation_events.hpp"

namespace veyra {

// The application manager carries no page listeners yet, so there is no page
// to deliver these to: each announcement is a no-op until the event bus is
// wired in behind it.

void emit_window_created(const AppHandle&, std::string_view) {}

void emit_webview_created(const AppHandle&, std::string_view) {}

void emit_webview_drag_event(const Webview&, const runtime::WebviewEvent&) {}

}  // namespace veyra
