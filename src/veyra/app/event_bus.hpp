#pragma once
// Emitting events to pages and host handlers, and page listeners. Every path
// checks the event name before it reaches a script. Page delivery evaluates
// one script per web view that has any record for the event, built from a
// payload serialized once; host handlers run after the pages were served.

#include "veyra/app/app_error.hpp"
#include "veyra/event/event_target.hpp"
#include "veyra/event/listeners.hpp"

#include <boost/json/fwd.hpp>

#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <string_view>

namespace veyra {

class AppHandle;
class AppManager;
class Webview;
class Window;

// any thread, for everything below.

// Broadcast to every listener.
std::expected<void, Error> emit(const AppHandle& app, std::string_view event, const boost::json::value& payload);
// `Any` is a broadcast; any other target reaches the listeners `filter_target` accepts.
std::expected<void, Error> emit_to(const AppHandle& app, const event::EventTarget& target, std::string_view event,
                                   const boost::json::value& payload);
// The payload is JSON text already ("null" for none); no filter is a broadcast.
std::expected<void, Error> emit_filter(AppManager& manager, std::string_view event, std::string payload_json,
                                       const event::TargetFilter* filter);
std::expected<void, Error> emit_to(AppManager& manager, const event::EventTarget& target, std::string_view event,
                                   std::string payload_json);

// Listeners for Window(L) and WebviewWindow(L), L the window's label (and Any).
std::expected<void, Error> emit_to_window(const Window& window, std::string_view event,
                                          const boost::json::value& payload);
// Listeners for Webview(L) and WebviewWindow(L), L the web view's label (and Any).
std::expected<void, Error> emit_to_webview(const Webview& webview, std::string_view event,
                                           const boost::json::value& payload);

// Registers a page listener for the document of `generation` in this web view:
// defines it in the page, then records it. Answers the new id (consumed even
// on failure). A record for a document already replaced is not kept.
std::expected<event::EventId, Error> listen_js(const Webview& webview, std::string_view event,
                                               const event::EventTarget& target, std::uint32_t handler,
                                               event::DocumentGeneration generation);
// The same for the newest document of the web view the registry has heard of.
std::expected<event::EventId, Error> listen_js(const Webview& webview, std::string_view event,
                                               const event::EventTarget& target, std::uint32_t handler);

// Evaluates the emit script for `ids` in this web view.
std::expected<void, Error> emit_js(const Webview& webview, const event::EmitArgs& args,
                                   std::span<const event::EventId> ids);

// The script every page receives with its bootstrap: the bus's dispatch function.
// Rendered once.
const std::string& event_initialization_script();

}  // namespace veyra
