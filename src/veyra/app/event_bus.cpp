/*
 * Carries events to page listeners and host handlers, and registers page listeners. Apart from
 * emit_js, which goes straight to one page, the emit functions narrow down to emit_filter, which
 * checks the name and hands over to deliver; they differ in the filter they build and in whether
 * the payload still has to be serialized. Delivery asks the manager's listener registry which ids
 * each web view holds, then evaluates a script there. Registration runs the other way: the script
 * goes to the page first and the registry learns of the id afterwards.
 */
#include "veyra/app/event_bus.hpp"

#include "veyra/app/app_manager.hpp"
#include "veyra/event/event_name.hpp"
#include "veyra/event/page_scripts.hpp"

#include <boost/json/serialize.hpp>
#include <boost/json/value.hpp>

namespace veyra {
namespace {

std::expected<void, Error> check_name(std::string_view event) {
  if (event::is_valid_event_name(event)) return {};
  return std::unexpected(Error(ErrorKind::IllegalEventName, {event}));
}

// Pages first, then host handlers; a page's failure keeps the handlers from running.
std::expected<void, Error> deliver(AppManager& manager, event::EmitArgs args, const event::TargetFilter* filter) {
  auto deliveries = manager.listeners.page_deliveries(args.event, filter);
  if (!deliveries.empty()) {
    // Built once from the event and payload; each web view then adds just its own ids.
    const event::EmitScript script(event::kListenersFunction, args.event, args.payload);
    for (const auto& delivery : deliveries) {
      auto webview = manager.get_webview(delivery.label);
      // The lookup can come back empty for a label the registry still lists; that entry is skipped
      // and does not count as a failure.
      if (!webview) continue;
      const auto ids = event::ids_json(delivery.ids.data(), delivery.ids.size());
      // The first refused script ends the delivery: with web views a, b and c and a failure at b,
      // a has already been sent the event, while c and the host handlers never get it.
      if (auto sent = webview->dispatcher().eval_script(script.with_ids(ids)); !sent) {
        return std::unexpected(Error(sent.error()));
      }
    }
  }
  // `args` can be moved from only here, since the page scripts above read it.
  manager.listeners.emit_filter(std::move(args), filter);
  return {};
}

}  // namespace

std::expected<void, Error> emit_filter(AppManager& manager, std::string_view event, std::string payload_json,
                                       const event::TargetFilter* filter) {
  // Checked here as well as in the JSON-value overloads, because the event commands enter at this
  // level.
  if (auto checked = check_name(event); !checked) return checked;
  return deliver(manager, event::EmitArgs{std::string(event), std::move(payload_json)}, filter);
}

std::expected<void, Error> emit_to(AppManager& manager, const event::EventTarget& target, std::string_view event,
                                   std::string payload_json) {
  if (target.kind == event::TargetKind::Any) return emit_filter(manager, event, std::move(payload_json), nullptr);
  // The filter holds a reference to `target` and lives on this stack frame, so it may be used only
  // until emit_filter returns.
  const event::TargetFilter filter = [&target](const event::EventTarget& listener) {
    return event::filter_target(target, listener);
  };
  return emit_filter(manager, event, std::move(payload_json), &filter);
}

std::expected<void, Error> emit(const AppHandle& app, std::string_view event, const boost::json::value& payload) {
  // Checked before the payload is serialized, so a refused name costs no serialization;
  // emit_filter checks it again.
  if (auto checked = check_name(event); !checked) return checked;
  return emit_filter(app.manager(), event, boost::json::serialize(payload), nullptr);
}

std::expected<void, Error> emit_to(const AppHandle& app, const event::EventTarget& target, std::string_view event,
                                   const boost::json::value& payload) {
  if (auto checked = check_name(event); !checked) return checked;
  return emit_to(app.manager(), target, event, boost::json::serialize(payload));
}

std::expected<void, Error> emit_to_window(const Window& window, std::string_view event,
                                          const boost::json::value& payload) {
  const auto& label = window.label();
  const event::TargetFilter filter = [&label](const event::EventTarget& listener) {
    return event::is_window_listener(listener, label);
  };
  return emit_filter(window.app_handle().manager(), event, boost::json::serialize(payload), &filter);
}

std::expected<void, Error> emit_to_webview(const Webview& webview, std::string_view event,
                                           const boost::json::value& payload) {
  const auto& label = webview.label();
  const event::TargetFilter filter = [&label](const event::EventTarget& listener) {
    return event::is_webview_listener(listener, label);
  };
  return emit_filter(webview.app_handle().manager(), event, boost::json::serialize(payload), &filter);
}

std::expected<event::EventId, Error> listen_js(const Webview& webview, std::string_view event,
                                               const event::EventTarget& target, std::uint32_t handler,
                                               event::DocumentGeneration generation) {
  if (auto checked = check_name(event); !checked) return std::unexpected(checked.error());
  auto& listeners = webview.app_handle().manager().listeners;
  // The script and the record must carry the same id, so it is drawn before either is made.
  const auto id = listeners.next_id();
  const auto script = event::listen_js_script(event::kListenersObject, event, event::to_json(target), handler, id);
  if (auto sent = webview.dispatcher().eval_script(script); !sent) return std::unexpected(Error(sent.error()));
  // Recorded only once the script was accepted; a failed evaluation has returned above and leaves
  // no record behind.
  listeners.listen_js(event, webview.label(), target, id, generation);
  return id;
}

std::expected<event::EventId, Error> listen_js(const Webview& webview, std::string_view event,
                                               const event::EventTarget& target, std::uint32_t handler) {
  // The generation is read before the script is sent, so if the page is replaced in between, the
  // record counts as one for the old document.
  const auto generation = webview.app_handle().manager().listeners.generation(webview.label());
  return listen_js(webview, event, target, handler, generation);
}

std::expected<void, Error> emit_js(const Webview& webview, const event::EmitArgs& args,
                                   std::span<const event::EventId> ids) {
  if (auto checked = check_name(args.event); !checked) return checked;
  const auto script = event::emit_js_script(event::kListenersFunction, args.event, args.payload,
                                            event::ids_json(ids.data(), ids.size()));
  if (auto sent = webview.dispatcher().eval_script(script); !sent) return std::unexpected(Error(sent.error()));
  return {};
}

const std::string& event_initialization_script() {
  // Initialization of a local static is thread-safe, so first callers on several threads share one
  // rendering, and the returned reference stays valid until the process exits.
  static const std::string script =
      event::event_initialization_script(event::kListenersFunction, event::kListenersObject);
  return script;
}

}  // namespace veyra
