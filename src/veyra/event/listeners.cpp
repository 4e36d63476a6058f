/*
 * Keeps two separate sets of listeners behind one shared Inner. Host handlers sit behind the
 * `held` flag: submit() and emit_filter() either take the flag, drain the queue, do their own work
 * and release, or leave the operation in `pending` for the holder. Page records sit behind
 * `pages_mutex`, an ordinary lock, and a page listen or a commit first goes through
 * WebviewRecords::reach(), which compares document generations. Emitting here calls host handlers
 * alone; page_deliveries() only reports which page ids match, for its caller to act on.
 */
#include "veyra/event/listeners.hpp"

#include "veyra/core/log.hpp"

#include <atomic>
#include <deque>
#include <exception>
#include <map>
#include <mutex>
#include <optional>
#include <variant>

namespace veyra::event {
namespace {

namespace pending {
struct Unlisten {
  EventId id;
};
struct Listen {
  EventId id;
  std::string event;
  Handler handler;
};
struct Emit {
  EmitArgs args;
  std::optional<TargetFilter> filter;  // a queued emit keeps its filter
};
}  // namespace pending
using Pending = std::variant<pending::Unlisten, pending::Listen, pending::Emit>;

struct PageRecord {
  EventTarget target;
  EventId id;
};

struct WebviewRecords {
  DocumentGeneration generation = 0;  // the oldest whose records are taken
  std::map<std::string, std::vector<PageRecord>, std::less<>> events;

  // Moves on to `newer`, dropping what older documents recorded. False, and
  // nothing changed, when `newer` is older than the current generation.
  bool reach(DocumentGeneration newer) {
    // With generation 3, reach(2) answers false, reach(3) keeps the records and reach(4) clears
    // them. A fresh entry starts at 0 and so refuses nothing.
    if (newer < generation) return false;
    if (newer > generation) {
      generation = newer;
      events.clear();
    }
    return true;
  }
};

}  // namespace

struct Listeners::Inner {
  // Atomic and outside `held`, so an id can be handed out at once even while a handler is running.
  std::atomic<EventId> next_id{0};

  // The handler registry, guarded by `held`: set by whoever works on it.
  std::atomic_flag held;
  // The inner map's order is the order handlers are called in: ascending id. An event name stays,
  // with an empty map, after its last handler goes.
  std::map<std::string, std::map<EventId, Handler>, std::less<>> handlers;

  // Guards only the queue, and is let go before an operation is applied, so a running handler can
  // queue more work without deadlock.
  std::mutex pending_mutex;
  std::deque<Pending> pending;

  mutable std::mutex pages_mutex;
  std::map<std::string, WebviewRecords, std::less<>> pages;

  bool try_hold() { return !held.test_and_set(std::memory_order_acq_rel); }

  // Holding `held`.
  void apply(Pending& op) {
    std::visit(
        [this](auto& o) {
          using T = std::decay_t<decltype(o)>;
          if constexpr (std::is_same_v<T, pending::Unlisten>) {
            // Only the id is known here, not the event, so every name is searched. An id that is
            // not registered changes nothing.
            for (auto& [name, by_id] : handlers) by_id.erase(o.id);
          } else if constexpr (std::is_same_v<T, pending::Listen>) {
            // An id already registered for the same event has its handler replaced, not doubled.
            handlers[std::move(o.event)].insert_or_assign(o.id, std::move(o.handler));
          } else {
            dispatch(o.args, o.filter ? &*o.filter : nullptr);
          }
        },
        op);
  }

  // Holding `held`.
  void dispatch(const EmitArgs& args, const TargetFilter* filter) {
    auto it = handlers.find(args.event);
    if (it == handlers.end()) return;
    // The callbacks cannot change this map under the loop: a listen or unlisten made by one finds
    // `held` set and is queued until later.
    for (auto& [id, handler] : it->second) {
      if (!listener_matches(handler.target, filter)) continue;
      // An exception must stop here. Were it to escape, the remaining handlers would be skipped
      // and release() never reached, leaving `held` set and every later call queued for good.
      try {
        handler.callback(Event{id, args.payload});
      } catch (const std::exception& e) {
        log::emit(log::Level::Error, "veyra::event", "event handler for `{}` failed: {}", args.event, e.what());
      } catch (...) {
        log::emit(log::Level::Error, "veyra::event", "event handler for `{}` failed", args.event);
      }
    }
  }

  // Holding `held`: applies everything queued so far, in order.
  void drain() {
    // Applying an operation can run handlers that queue more, so the queue is looked at again
    // until it is found empty. Swapping it out keeps the lock away from the callbacks.
    for (;;) {
      std::deque<Pending> taken;
      {
        std::lock_guard lock(pending_mutex);
        if (pending.empty()) return;
        taken.swap(pending);
      }
      for (auto& op : taken) apply(op);
    }
  }

  // Lets go of the registry, first applying anything queued meanwhile. A call
  // queued after the last look is picked up by its own caller's retry.
  void release() {
    for (;;) {
      // The flag is cleared before the queue is checked, the mirror of enqueue(), which pushes
      // before it tries the flag. Whichever of the two takes `pending_mutex` second sees the
      // other's step, so an operation cannot be left behind with nobody to apply it. Checking
      // first and clearing afterwards would open that gap.
      held.clear(std::memory_order_seq_cst);
      {
        std::lock_guard lock(pending_mutex);
        if (pending.empty()) return;
      }
      if (!try_hold()) return;  // the new holder applies it
      drain();
    }
  }

  void submit(Pending op) {
    if (try_hold()) {
      drain();  // what was queued before this call goes first
      apply(op);
      release();
      return;
    }
    enqueue(std::move(op));
  }

  // A handler that emits ends up here: its push succeeds, try_hold() fails because its own thread
  // holds the flag, and the nested emit runs only after the current dispatch has finished.
  void enqueue(Pending op) {
    {
      std::lock_guard lock(pending_mutex);
      pending.push_back(std::move(op));
    }
    // The holder may have looked at the queue just before the push and let go.
    if (try_hold()) {
      drain();
      release();
    }
  }
};

Listeners::Listeners() : inner_(std::make_shared<Inner>()) {}

// Relaxed order is enough, since the counter only has to give distinct values and orders no other
// data.
EventId Listeners::next_id() const { return inner_->next_id.fetch_add(1, std::memory_order_relaxed); }

// The id is valid for unlisten() straight away, even when the registration itself is still queued:
// an unlisten queued after it is applied after it.
EventId Listeners::listen(std::string event, Handler handler) const {
  const auto id = next_id();
  listen_with_id(id, std::move(event), std::move(handler));
  return id;
}

void Listeners::listen_with_id(EventId id, std::string event, Handler handler) const {
  inner_->submit(pending::Listen{id, std::move(event), std::move(handler)});
}

void Listeners::unlisten(EventId id) const { inner_->submit(pending::Unlisten{id}); }

// Does not go through submit(), so that an emit finding the registry free uses the caller's filter
// directly instead of copying it.
void Listeners::emit_filter(EmitArgs args, const TargetFilter* filter) const {
  auto& inner = *inner_;
  if (inner.try_hold()) {
    inner.drain();
    inner.dispatch(args, filter);
    inner.release();
    return;
  }
  // The pointer is only good for the length of this call, while the queued emit may run later on
  // another thread, so the filter is copied.
  std::optional<TargetFilter> kept;
  if (filter != nullptr) kept = *filter;
  inner.enqueue(pending::Emit{std::move(args), std::move(kept)});
}

DocumentGeneration Listeners::generation(std::string_view webview_label) const {
  std::lock_guard lock(inner_->pages_mutex);
  auto it = inner_->pages.find(webview_label);
  return it == inner_->pages.end() ? 0 : it->second.generation;
}

void Listeners::main_frame_committed(std::string_view webview_label, DocumentGeneration generation) const {
  std::lock_guard lock(inner_->pages_mutex);
  auto it = inner_->pages.find(webview_label);
  if (it == inner_->pages.end()) it = inner_->pages.emplace(std::string(webview_label), WebviewRecords{}).first;
  (void)it->second.reach(generation);
}

// With `last` 5 and a current generation of 3, the entry moves to 6: a late listen from document 5
// is refused and one from document 6 is taken. A generation already past `last` is never lowered.
void Listeners::forget_webview(std::string_view webview_label, DocumentGeneration last) const {
  std::lock_guard lock(inner_->pages_mutex);
  auto it = inner_->pages.find(webview_label);
  if (it == inner_->pages.end()) it = inner_->pages.emplace(std::string(webview_label), WebviewRecords{}).first;
  // The entry stays, past the gone web view's documents, so a late record of
  // one of them is refused even when a new web view takes the label.
  auto& webview = it->second;
  webview.events.clear();
  if (last >= webview.generation) webview.generation = last + 1;
}

bool Listeners::listen_js(std::string_view event, std::string_view webview_label, EventTarget target, EventId id,
                          DocumentGeneration generation) const {
  std::lock_guard lock(inner_->pages_mutex);
  auto it = inner_->pages.find(webview_label);
  if (it == inner_->pages.end()) it = inner_->pages.emplace(std::string(webview_label), WebviewRecords{}).first;
  // Has to come before the event is looked up, because reach() may clear the map that the iterator
  // would point into.
  if (!it->second.reach(generation)) return false;
  auto events = it->second.events.find(event);
  if (events == it->second.events.end())
    events = it->second.events.emplace(std::string(event), std::vector<PageRecord>{}).first;
  auto& records = events->second;
  // Repeating a listen with the same id and target succeeds without a second record. The same id
  // with a different target gets a record of its own.
  for (const auto& record : records) {
    if (record.id == id && record.target == target) return true;
  }
  records.push_back(PageRecord{std::move(target), id});
  return true;
}

void Listeners::unlisten_js(std::string_view event, EventId id) const {
  std::lock_guard lock(inner_->pages_mutex);
  for (auto& [label, webview] : inner_->pages) {
    auto it = webview.events.find(event);
    if (it == webview.events.end()) continue;
    std::erase_if(it->second, [id](const PageRecord& record) { return record.id == id; });
    // page_deliveries() takes the presence of the name as a sign that the page listens, so an
    // empty list must not stay behind.
    if (it->second.empty()) webview.events.erase(it);
  }
}

std::vector<PageDelivery> Listeners::page_deliveries(std::string_view event, const TargetFilter* filter) const {
  std::vector<PageDelivery> deliveries;
  std::lock_guard lock(inner_->pages_mutex);
  for (const auto& [label, webview] : inner_->pages) {
    auto it = webview.events.find(event);
    if (it == webview.events.end()) continue;
    // Added before the filter is asked: with records 4 and 7 of which only 7 matches, the ids are
    // [7], and with no match the web view is still reported with none.
    auto& delivery = deliveries.emplace_back(PageDelivery{label, {}});
    for (const auto& record : it->second) {
      if (listener_matches(record.target, filter)) delivery.ids.push_back(record.id);
    }
  }
  return deliveries;
}

bool Listeners::any_page_listener(std::string_view event, const TargetFilter& accepts) const {
  std::lock_guard lock(inner_->pages_mutex);
  for (const auto& [label, webview] : inner_->pages) {
    auto it = webview.events.find(event);
    if (it == webview.events.end()) continue;
    for (const auto& record : it->second) {
      // The filter runs with `pages_mutex` locked, so it must not call back into the page record
      // methods.
      if (accepts(record.target)) return true;
    }
  }
  return false;
}

std::size_t Listeners::page_record_count() const {
  std::lock_guard lock(inner_->pages_mutex);
  std::size_t count = 0;
  // Forgotten web views still have an entry here but add nothing, as their records were cleared.
  for (const auto& [label, webview] : inner_->pages) {
    for (const auto& [name, records] : webview.events) count += records.size();
  }
  return count;
}

}  // namespace veyra::event
