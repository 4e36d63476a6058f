#pragma once
// The registry of event listeners shared by host and pages: host handlers
// (in-process callables), page listener records (by web view label and event
// name) and the one id counter both draw from. A cheap clonable handle.
//
// Host handlers run on the emitting thread while the handler registry is held.
// That registry is only ever tried, never waited for: an operation that finds
// it held (a handler that emits, listens or unlistens, or another thread) is
// queued, and whoever releases the registry applies the queue, in arrival
// order, before letting go for good. A queued call therefore always runs, and
// no thread ever blocks on another thread's handler.
//
// Page records belong to the document that made them, known by its
// generation: a number that grows with every document a web view commits (and
// keeps growing when a new web view takes a closed one's label). The registry
// keeps, per web view, the newest generation it has heard of, from a commit or
// from a listen; hearing of a newer one drops the records of older documents,
// and a record made for an older generation afterwards is refused. So a new
// document's first listen is kept whether it comes before or after the news of
// its commit, and a late listen from the replaced document is not. Each
// request is stamped on the main thread when it arrives there, after the
// engine's commit callback; that the engine itself hands us a request of the
// new document before that callback is not ours to rule out.

#include "veyra/event/event_target.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace veyra::event {

using EventId = std::uint32_t;
// The generation of a web view's document: larger for every later document.
// 0 is older than any document.
using DocumentGeneration = std::uint64_t;

// An emit: the name and the payload, serialized once.
struct EmitArgs {
  std::string event;
  std::string payload;  // JSON text; "null" for no payload
};

// What a host handler receives: its own registration id and a copy of the payload.
struct Event {
  EventId id;
  std::string payload;
};

struct Handler {
  EventTarget target;
  std::function<void(Event)> callback;  // called on the emitting thread
};

// The page records matching one emit in one web view.
struct PageDelivery {
  std::string label;         // the web view
  std::vector<EventId> ids;  // may be empty: the page still gets the script
};

class Listeners {
 public:
  Listeners();

  // any thread, for everything below.

  // A new registration id: 0, 1, 2, … wrapping after 2^32 - 1.
  EventId next_id() const;

  // Host handlers. A queued call takes effect when the registry is released.
  EventId listen(std::string event, Handler handler) const;
  void listen_with_id(EventId id, std::string event, Handler handler) const;
  void unlisten(EventId id) const;
  void emit(EmitArgs args) const { emit_filter(std::move(args), nullptr); }
  void emit_filter(EmitArgs args, const TargetFilter* filter) const;

  // Page records.
  // The oldest generation of the web view whose records are still taken: the
  // newest one heard of, or one past the last of a forgotten web view.
  DocumentGeneration generation(std::string_view webview_label) const;
  // The web view's main frame committed the document of `generation`: the
  // records of older documents go. A generation no newer than the current one
  // changes nothing.
  void main_frame_committed(std::string_view webview_label, DocumentGeneration generation) const;
  // The web view (or its window) is gone, with every document up to `last`:
  // its records go, and records of those documents that arrive late are
  // refused. A new web view under the label has newer generations.
  void forget_webview(std::string_view webview_label, DocumentGeneration last) const;
  // Records a page listener made by the document of `generation`; false (and
  // nothing recorded) when that document has been replaced already. A newer
  // generation than the current one is a commit not heard of yet: it becomes
  // the current one, and the records of older documents go.
  bool listen_js(std::string_view event, std::string_view webview_label, EventTarget target, EventId id,
                 DocumentGeneration generation) const;
  void unlisten_js(std::string_view event, EventId id) const;

  // For each web view with any record for the event, the ids that match.
  std::vector<PageDelivery> page_deliveries(std::string_view event, const TargetFilter* filter) const;
  // Whether any page listens to `event` with a target that `accepts`.
  bool any_page_listener(std::string_view event, const TargetFilter& accepts) const;
  // How many page records exist, over all web views.
  std::size_t page_record_count() const;

 private:
  struct Inner;
  std::shared_ptr<Inner> inner_;
};

}  // namespace veyra::event

namespace veyra {
using event::Listeners;
}  // namespace veyra
