/*
 * Converts event targets to and from JSON and decides which listeners an emit reaches. A kind's
 * enum value doubles as its index in the name table, for writing as well as reading. has_label()
 * settles whether a label is written, whether it is required on reading, and which listeners an
 * AnyLabel emit can match. Labels are compared byte for byte.
 */
#include "veyra/event/event_target.hpp"

#include <boost/json.hpp>

#include <array>

namespace veyra::event {
namespace {

// The order must follow TargetKind: kind_name() indexes by the enum value and target_from_json()
// casts the index found back to it.
constexpr std::array<std::string_view, 6> kKindNames = {"Any", "AnyLabel", "App", "Window", "Webview", "WebviewWindow"};

}  // namespace

bool has_label(TargetKind kind) { return kind != TargetKind::Any && kind != TargetKind::App; }

std::string_view kind_name(TargetKind kind) { return kKindNames[static_cast<std::size_t>(kind)]; }

std::string to_json(const EventTarget& target) {
  std::string out = R"({"kind":")";
  out += kind_name(target.kind);
  out += '"';
  if (has_label(target.kind)) {
    out += R"(,"label":)";
    out += boost::json::serialize(boost::json::string_view(target.label));
  }
  out += '}';
  return out;
}

std::expected<EventTarget, std::string> target_from_json(const boost::json::value& value) {
  const auto* object = value.if_object();
  if (object == nullptr) return std::unexpected(std::string("invalid type: expected an event target object"));
  const auto* kind = object->if_contains("kind");
  if (kind == nullptr) return std::unexpected(std::string("missing field `kind`"));
  const auto* kind_text = kind->if_string();
  if (kind_text == nullptr) return std::unexpected(std::string("invalid type: expected a string for `kind`"));
  std::size_t index = 0;
  while (index < kKindNames.size() && kKindNames[index] != std::string_view(*kind_text)) ++index;
  if (index == kKindNames.size()) {
    return std::unexpected("unknown variant `" + std::string(*kind_text) +
                           "`, expected one of `Any`, `AnyLabel`, `App`, `Window`, `Webview`, `WebviewWindow`");
  }
  EventTarget target{static_cast<TargetKind>(index), {}};
  // A label given with Any or App is ignored, so {"kind":"App","label":"x"} reads as equal to
  // EventTarget::app().
  if (has_label(target.kind)) {
    const auto* label = object->if_contains("label");
    if (label == nullptr) return std::unexpected(std::string("missing field `label`"));
    const auto* label_text = label->if_string();
    if (label_text == nullptr) return std::unexpected(std::string("invalid type: expected a string for `label`"));
    target.label = std::string(*label_text);
  }
  return target;
}

bool filter_target(const EventTarget& emitted, const EventTarget& listener) {
  using enum TargetKind;
  switch (emitted.kind) {
    case Any:
      // An emit to Any is no broadcast here: it matches Any listeners alone. Reaching everyone
      // takes listener_matches() without a filter.
      return listener.kind == Any;
    case App:
      return listener.kind == App;
    case AnyLabel:
      return has_label(listener.kind) && listener.label == emitted.label;
    case Window:
    case Webview:
    case WebviewWindow:
      // An emit to Window "main" matches Window and AnyLabel listeners labelled "main", but not a
      // WebviewWindow listener of that label; is_window_listener() does accept that one, and
      // leaves out AnyLabel.
      return (listener.kind == AnyLabel || listener.kind == emitted.kind) && listener.label == emitted.label;
  }
  return false;
}

bool is_window_listener(const EventTarget& listener, std::string_view window_label) {
  return (listener.kind == TargetKind::Window || listener.kind == TargetKind::WebviewWindow) &&
         listener.label == window_label;
}

bool is_webview_listener(const EventTarget& listener, std::string_view webview_label) {
  return (listener.kind == TargetKind::Webview || listener.kind == TargetKind::WebviewWindow) &&
         listener.label == webview_label;
}

}  // namespace veyra::event
