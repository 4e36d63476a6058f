#pragma once
// Who an event is for, and who a listener listens as. The kinds keep this
// order; their JSON form is {"kind":"K"} or {"kind":"K","label":"L"}.

#include <boost/json/fwd.hpp>

#include <cstdint>
#include <expected>
#include <functional>
#include <string>
#include <string_view>

namespace veyra::event {

enum class TargetKind : std::uint8_t { Any, AnyLabel, App, Window, Webview, WebviewWindow };

struct EventTarget {
  TargetKind kind = TargetKind::Any;
  std::string label;  // empty for Any and App

  static EventTarget any() { return {TargetKind::Any, {}}; }
  static EventTarget app() { return {TargetKind::App, {}}; }
  static EventTarget labeled(std::string label) { return {TargetKind::AnyLabel, std::move(label)}; }
  static EventTarget window(std::string label) { return {TargetKind::Window, std::move(label)}; }
  static EventTarget webview(std::string label) { return {TargetKind::Webview, std::move(label)}; }
  static EventTarget webview_window(std::string label) { return {TargetKind::WebviewWindow, std::move(label)}; }

  friend bool operator==(const EventTarget&, const EventTarget&) = default;
};

bool has_label(TargetKind kind);
std::string_view kind_name(TargetKind kind);

// The JSON form, "kind" then "label", no spaces; the label is JSON-escaped.
std::string to_json(const EventTarget& target);

// Reads the JSON form. The error is the reader's message.
std::expected<EventTarget, std::string> target_from_json(const boost::json::value& value);

// Whether a listener registered as `listener` matches an emit to `emitted`.
bool filter_target(const EventTarget& emitted, const EventTarget& listener);

// A filter over listener targets; an emit without one reaches every listener.
using TargetFilter = std::function<bool(const EventTarget&)>;

// A listener for Any hears every emit; others when there is no filter or the filter accepts them.
inline bool listener_matches(const EventTarget& listener, const TargetFilter* filter) {
  return listener.kind == TargetKind::Any || filter == nullptr || (*filter)(listener);
}

// Targets Window(L) and WebviewWindow(L): what an emit to the window L reaches.
bool is_window_listener(const EventTarget& listener, std::string_view window_label);
// Targets Webview(L) and WebviewWindow(L): what an emit to the web view L reaches.
bool is_webview_listener(const EventTarget& listener, std::string_view webview_label);

}  // namespace veyra::event
