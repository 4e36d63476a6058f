/*
 * Translates native window and drag events into named page events with hand-built JSON payloads,
 * and routes them to the right listeners. bridge_window_events installs the handler that ties this
 * together: it settles whether a close is held back, sends the page event, then calls the
 * application's handlers. Drags from windows and web views share drag_event, so their names and
 * payloads agree. Results of emitting are discarded throughout, so a failed delivery does not stop
 * the steps after it.
 */
#include "veyra/app/window_page_events.hpp"

#include "veyra/app/app_manager.hpp"
#include "veyra/app/event_bus.hpp"
#include "veyra/url/utf8.hpp"

#include <fmt/format.h>
#include <boost/json/serialize.hpp>
#include <boost/json/string_view.hpp>

#include <cmath>
#include <iterator>

namespace veyra {
namespace {

// Merges several lambdas into one visitor for std::visit. An event alternative that no lambda
// accepts is a compile error, so a new event type cannot be forgotten here.
template <class... F>
struct Overloaded : F... {
  using F::operator()...;
};

using Delivery = PageEvent::Delivery;

void append_number(std::string& out, double value) {
  // JSON has no spelling for NaN or infinity, so such values are written as null to keep the
  // payload parseable.
  if (!std::isfinite(value)) {
    out += "null";
    return;
  }
  fmt::format_to(std::back_inserter(out), "{}", value);
}

// Writes a member without the enclosing braces; callers add those and any comma. For x 1.5 and y
// 2.5 it appends "position":{"x":1.5,"y":2.5}.
void append_position(std::string& out, const PhysicalPosition<double>& position) {
  out += R"("position":{"x":)";
  append_number(out, position.x);
  out += R"(,"y":)";
  append_number(out, position.y);
  out += '}';
}

// Paths as text; bytes that are not UTF-8 become U+FFFD.
void append_paths(std::string& out, const std::vector<std::filesystem::path>& paths) {
  out += R"("paths":[)";
  bool first = true;
  for (const auto& path : paths) {
    if (!first) out += ',';
    first = false;
    std::string text;
    url::detail::append_sanitised_utf8(text, path.native());
    // serialize adds the quotes and escapes the content, so a quote or backslash in a file name
    // cannot break the payload.
    out += boost::json::serialize(boost::json::string_view(text));
  }
  out += ']';
}

// Entering and dropping carry paths and position, moving over carries only the position, and
// leaving carries null. All four are marked ByLabel, which emit_to_window_label reads to pick the
// route; emit_to_webview_pages ignores the mark.
PageEvent drag_event(const runtime::DragDropEvent& drag) {
  namespace dd = runtime::drag_drop;
  return std::visit(Overloaded{
                        [](const dd::Enter& e) {
                          std::string payload = "{";
                          append_paths(payload, e.paths);
                          payload += ',';
                          append_position(payload, e.position);
                          payload += '}';
                          return PageEvent{"veyra://drag-enter", std::move(payload), Delivery::ByLabel};
                        },
                        [](const dd::Over& e) {
                          std::string payload = "{";
                          append_position(payload, e.position);
                          payload += '}';
                          return PageEvent{"veyra://drag-over", std::move(payload), Delivery::ByLabel};
                        },
                        [](const dd::Drop& e) {
                          std::string payload = "{";
                          append_paths(payload, e.paths);
                          payload += ',';
                          append_position(payload, e.position);
                          payload += '}';
                          return PageEvent{"veyra://drag-drop", std::move(payload), Delivery::ByLabel};
                        },
                        [](const dd::Leave&) {
                          return PageEvent{"veyra://drag-leave", "null", Delivery::ByLabel};
                        },
                    },
                    drag);
}

bool is_webview_window(const AppManager& manager, std::string_view label) {
  auto window = manager.get_window(label);
  // A label with no recorded window counts as a webview window, so its drags go out by label.
  return !window || window->is_webview_window();
}

void emit_to_window_label(AppManager& manager, std::string_view label, const PageEvent& page) {
  if (page.delivery == Delivery::ByLabel && is_webview_window(manager, label)) {
    (void)emit_to(manager, event::EventTarget::labeled(std::string(label)), page.name, page.payload);
    return;
  }
  // Reached by every non-drag event, and by drags over a window that is recorded but is not a
  // webview window. Only listeners that is_window_listener matches to this label receive it.
  const event::TargetFilter filter = [label](const event::EventTarget& listener) {
    return event::is_window_listener(listener, label);
  };
  (void)emit_filter(manager, page.name, page.payload, &filter);
}

}  // namespace

// PageEvent::name is a view, so every name used here must be a string with static lifetime, as the
// literals are. Doubled braces in the format strings stand for single ones in the output.
PageEvent page_event_for(const runtime::WindowEvent& event) {
  namespace we = runtime::window_event;
  return std::visit(
      Overloaded{
          [](const we::Resized& e) {
            return PageEvent{"veyra://resize",
                             fmt::format(R"({{"width":{},"height":{}}})", e.size.width, e.size.height)};
          },
          [](const we::Moved& e) {
            return PageEvent{"veyra://move", fmt::format(R"({{"x":{},"y":{}}})", e.position.x, e.position.y)};
          },
          [](const we::CloseRequested&) {
            return PageEvent{kCloseRequestedEvent, "null"};
          },
          [](const we::Destroyed&) {
            return PageEvent{"veyra://destroyed", "null"};
          },
          [](const we::Focused& e) {
            return PageEvent{e.focused ? "veyra://focus" : "veyra://blur", "null"};
          },
          [](const we::ScaleFactorChanged& e) {
            // This first piece is plain text, so its brace is single. Scale 1.5 with an 800 by 600
            // size gives {"scaleFactor":1.5,"size":{"width":800,"height":600}}.
            std::string payload = R"({"scaleFactor":)";
            append_number(payload, e.scale_factor);
            fmt::format_to(std::back_inserter(payload), R"(,"size":{{"width":{},"height":{}}}}})",
                           e.new_inner_size.width, e.new_inner_size.height);
            return PageEvent{"veyra://scale-change", std::move(payload)};
          },
          [](const we::DragDrop& e) { return drag_event(e.event); },
          [](const we::ThemeChanged& e) {
            return PageEvent{"veyra://theme-changed", e.theme == config::Theme::Dark ? "\"dark\"" : "\"light\""};
          },
      },
      event);
}

PageEvent page_event_for(const runtime::WebviewEvent& event) {
  return std::visit([](const runtime::webview_event::DragDrop& e) { return drag_event(e.event); }, event);
}

// The presence of a matching listener is enough: the answer comes from the listener registry,
// without waiting for the page to respond.
bool page_prevents_close(const AppManager& manager, std::string_view window_label) {
  return manager.listeners.any_page_listener(kCloseRequestedEvent, [window_label](const event::EventTarget& target) {
    return event::is_window_listener(target, window_label);
  });
}

void bridge_window_events(const Window& window) {
  // The handler keeps only a weak reference, so it does not prolong the manager's life; events
  // arriving after the manager is gone are ignored.
  std::weak_ptr<AppManager> weak = window.app_handle().shared_manager();
  (void)window.dispatcher().on_window_event([weak, label = window.label()](const runtime::WindowEvent& native) {
    auto manager = weak.lock();
    if (!manager) return;
    if (const auto* close = std::get_if<runtime::window_event::CloseRequested>(&native)) {
      // Sent before the page event goes out, so the decision to hold the window open does not
      // depend on delivery. The page still receives the close request and can act on it.
      if (page_prevents_close(*manager, label)) close->signal.send(true);
    }
    emit_to_window_label(*manager, label, page_event_for(native));
    // Skips the registry lookup when no application handler would use its result.
    if (manager->window_event_handlers.empty()) return;
    // A destroyed window has left the registry already: its handlers saw it go.
    if (auto current = manager->get_window(label)) {
      for (const auto& handler : manager->window_event_handlers) handler(*current, native);
    }
  });
}

void emit_to_webview_pages(const Webview& webview, const runtime::WebviewEvent& native) {
  const auto page = page_event_for(native);
  const auto& label = webview.label();
  // The filter borrows the label from the web view and is passed by address; both last until this
  // function returns.
  const event::TargetFilter filter = [&label](const event::EventTarget& listener) {
    return event::is_webview_listener(listener, label);
  };
  (void)emit_filter(webview.app_handle().manager(), page.name, page.payload, &filter);
}

void on_main_frame_committed(AppManager& manager, std::string_view webview_label, std::uint64_t document) {
  manager.listeners.main_frame_committed(webview_label, document);
}

// The null filter makes this a broadcast rather than a targeted event. The label is serialised as
// JSON, so quotes inside it are escaped.
void emit_created(const AppHandle& app, std::string_view event, std::string_view label) {
  (void)emit_filter(app.manager(), event, R"({"label":)" + boost::json::serialize(boost::json::string_view(label)) + "}",
                    nullptr);
}

}  // namespace veyra
