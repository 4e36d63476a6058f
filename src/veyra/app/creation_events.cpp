/*
 * Thin forwarders that give window and web view announcements their event names and pass drag
 * events on unchanged; the void results leave callers nothing to check.
 */
#include "veyra/app/creation_events.hpp"

#include "veyra/app/window_page_events.hpp"

namespace veyra {

void emit_window_created(const AppHandle& app, std::string_view label) {
  emit_created(app, "veyra://window-created", label);
}

void emit_webview_created(const AppHandle& app, std::string_view label) {
  emit_created(app, "veyra://webview-created", label);
}

void emit_webview_drag_event(const Webview& webview, const runtime::WebviewEvent& event) {
  emit_to_webview_pages(webview, event);
}

}  // namespace veyra
