#pragma once
// Window and web view events as pages see them: "veyra://" events with JSON
// payloads, and the close that a page listener holds back.

#include "veyra/runtime/window_event.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace veyra {

class AppHandle;
class AppManager;
class Webview;
class Window;

inline constexpr std::string_view kCloseRequestedEvent = "veyra://close-requested";

struct PageEvent {
  enum class Delivery : std::uint8_t {
    Window,   // emit_to_window
    ByLabel,  // AnyLabel(L) for a webview window, else emit_to_window (drags)
  };
  std::string_view name;
  std::string payload;  // JSON text
  Delivery delivery = Delivery::Window;
};

// any thread. The page event of a window event, or of a web view's drag (the
// same four drag events; delivered to the web view).
PageEvent page_event_for(const runtime::WindowEvent& event);
PageEvent page_event_for(const runtime::WebviewEvent& event);

// any thread. Whether a page listens to "veyra://close-requested" as Window(L)
// or WebviewWindow(L), L the window's label; listeners for other targets
// (Any among them) do not hold a window open.
bool page_prevents_close(const AppManager& manager, std::string_view window_label);

// main thread. What attaching a window installs on its dispatcher: every
// native event goes to pages (a close first checked against page listeners),
// then to the application's handlers in registration order.
void bridge_window_events(const Window& window);

// any thread. The page event of a web view's drag, to the web view's listeners.
// Errors are dropped.
void emit_to_webview_pages(const Webview& webview, const runtime::WebviewEvent& event);

// any thread. A creation broadcast ("veyra://window-created",
// "veyra://webview-created"), payload {"label": L}. Errors are dropped.
void emit_created(const AppHandle& app, std::string_view event, std::string_view label);

// main thread. A main frame committed the document stamped `document`: the
// listeners of older documents go.
void on_main_frame_committed(AppManager& manager, std::string_view webview_label, std::uint64_t document);

}  // namespace veyra
