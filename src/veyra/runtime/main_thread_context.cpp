/*
 * Turns native loop events and queued messages into run events and into changes of the windows
 * store. Both entry points, on_loop_event and on_queued_message, offer their input to the hooks
 * first, and a hook that takes it ends the handling. What is left goes to the run callback, to the
 * listeners of a window or web view, or to handle_message, which applies operations to the records
 * in windows_. Records are looked up by id for each message, so an operation on a window that is
 * gone has no effect.
 */
#include "veyra/runtime/main_thread_context.hpp"

#include "veyra/core/log.hpp"
#include "veyra/core/thread_check.hpp"
#include "veyra/runtime/window_events.hpp"

#include <algorithm>
#include <type_traits>

namespace veyra::runtime {
namespace {

constexpr std::string_view kTarget = "veyra::runtime";

// Merges several lambdas into one visitor whose call operator is chosen by the alternative's type.
// std::visit needs a match for every alternative, so a new message or event type without a handler
// here fails to compile.
template <class... F>
struct Overloaded : F... {
  using F::operator()...;
};

}  // namespace

void MainThreadContext::begin_run(RunCallback callback) { callback_ = std::move(callback); }

// Dropping the callback also destroys whatever it captured, and later events go nowhere.
void MainThreadContext::end_run() { callback_ = nullptr; }

std::optional<WindowId> MainThreadContext::facility_window_id(facility::NativeWindowId native) const {
  return state_.window_id_map.get(native);
}

// Both records must go together: the store is keyed by the runtime's id, the map by the native
// one. Lookups of either id then find nothing.
void MainThreadContext::forget_window(WindowId id, facility::NativeWindowId native) {
  windows_.erase(id);
  state_.window_id_map.remove(native);
}

// Calling an empty move_only_function is undefined, so the test covers the time before begin_run
// and after end_run. The call is synchronous: the callback has finished when this returns.
void MainThreadContext::emit(RunEvent event) {
  if (callback_) callback_(std::move(event));
}

// Hooks are asked in their stored order, and the first to answer true keeps the input from the
// rest. The mutex is held throughout and is not recursive, so a hook must not synchronously cause
// anything that comes back here or locks hooks_mutex.
bool MainThreadContext::offer_to_hooks(const HookedEvent& event) {
  std::lock_guard lock(state_.hooks_mutex);
  for (auto& hook : state_.hooks) {
    if (hook(event)) return true;
  }
  return false;
}

void MainThreadContext::keep_waiting() {
  // The loop waits for the next event unless it has been told to exit; the
  // facilities wait by default, so only the exit decision is kept here.
}

// The event carries a copy of `signal` while the answer is read from the local one, so this relies
// on copies sharing their state. The callback must decide before it returns; a later answer is not
// seen.
void MainThreadContext::exit_request_handshake() {
  ExitRequestSignal signal;
  emit(run_event::ExitRequested{std::nullopt, signal});
  if (!signal.prevented()) {
    exiting_ = true;
    facility_.event_loop().exit(0);
  }
}

void MainThreadContext::on_loop_event(facility::LoopEvent event) {
  VEYRA_ASSERT_MAIN_THREAD();
  // The hook gets a pointer to this call's own event, valid only until the hook returns.
  if (offer_to_hooks(HookedEvent{.native = &event})) return;
  if (!exiting_) keep_waiting();
  std::visit(Overloaded{
                 [&](facility::NewEvents& e) {
                   // Init becomes Ready and Poll becomes Resumed; any other cause yields no run
                   // event.
                   if (e.cause == facility::StartCause::Init) {
                     emit(run_event::Ready{});
                   } else if (e.cause == facility::StartCause::Poll) {
                     emit(run_event::Resumed{});
                   }
                 },
                 [&](facility::MainEventsCleared&) { emit(run_event::MainEventsCleared{}); },
                 [&](facility::LoopDestroyed&) { emit(run_event::Exit{}); },
                 [&](facility::OpenedUrls& e) { emit(run_event::Opened{std::move(e.urls)}); },
                 [&](facility::Reopened& e) { emit(run_event::Reopen{e.has_visible_windows}); },
                 [&](facility::NativeWindowEvent& e) { handle_native_window_event(*this, e); },
             },
             event);
}

// Takes out the messages that the loop itself answers: closing and destroying windows, user
// events, and events reported by web views. Each of those branches returns; everything else falls
// through to handle_message. handle_message sends some of the same kinds back here, so a branch
// that stopped returning would make the two call each other without end.
void MainThreadContext::on_queued_message(Message message) {
  VEYRA_ASSERT_MAIN_THREAD();
  if (offer_to_hooks(HookedEvent{.user = &message})) return;
  if (!exiting_) keep_waiting();

  if (auto* window = std::get_if<message::Window>(&message)) {
    if (std::holds_alternative<window_message::Close>(window->message)) {
      close_request_handshake(*this, window->id);
      return;
    }
    if (std::holds_alternative<window_message::Destroy>(window->message)) {
      destroy_window(*this, window->id);
      return;
    }
  } else if (auto* user = std::get_if<message::UserEvent>(&message)) {
    emit(run_event::UserEvent{std::move(user->event)});
    return;
  } else if (auto* webview = std::get_if<message::Webview>(&message)) {
    if (auto* event = std::get_if<WebviewEvent>(&webview->payload)) {
      deliver_webview_event(webview->window, webview->webview, std::move(*event));
      return;
    }
    if (auto* event = std::get_if<WindowEvent>(&webview->payload)) {
      deliver_window_event(webview->window, std::move(*event));
      return;
    }
  }
  handle_message(std::move(message));
}

// The run callback hears of the event first, then the window's own listeners. An event for a
// window no longer in the store is dropped.
void MainThreadContext::deliver_window_event(WindowId id, WindowEvent event) {
  auto it = windows_.find(id);
  if (it == windows_.end()) return;
  // Copied out: the callback may change the store.
  auto label = it->second.label;
  auto listeners = it->second.window_event_listeners;
  // The event is copied into the run event because the listeners still need it afterwards. The
  // iterator must not be used past this call.
  emit(run_event::WindowEvent{std::move(label), event});
  listeners->deliver(event);
}

void MainThreadContext::deliver_webview_event(WindowId window, WebviewId webview, WebviewEvent event) {
  auto it = windows_.find(window);
  if (it == windows_.end()) return;
  for (auto& wrapper : it->second.webviews) {
    if (wrapper.id != webview) continue;
    auto label = wrapper.label;
    auto listeners = wrapper.listeners;
    emit(run_event::WebviewEvent{std::move(label), event});
    listeners->deliver(event);
    // Leaving at once matters: the callback may have changed the list, and going on with the loop
    // would use an iterator that is no longer valid.
    return;
  }
}

// Applies one message according to its type. The visitor takes alternatives by non-const
// reference, so handlers can move closures and events out of `message`, which belongs to this
// call.
void MainThreadContext::handle_message(Message message) {
  VEYRA_ASSERT_MAIN_THREAD();
  std::visit(
      Overloaded{
          [&](message::Task& m) { m.run(); },
          [&](message::SetDockVisibility& m) { facility_.set_dock_visibility(m.visible); },
          [&](message::Application& m) {
            std::visit(Overloaded{
                           [&](application_message::Hide&) { facility_.hide_application(); },
                           [&](application_message::Show&) { facility_.show_application(); },
                           [&](application_message::FetchDataStoreIdentifiers& f) {
                             facility_.fetch_data_store_identifiers(std::move(f.done));
                           },
                           [&](application_message::RemoveDataStore& r) {
                             // The facility reports a plain bool, while the requester expects a
                             // std::expected, so the wrapper translates: true becomes an empty
                             // success, false a FailedToRemoveDataStore error.
                             facility_.remove_data_store(
                                 r.id, [done = std::move(r.done)](bool removed) mutable {
                                   if (removed) {
                                     done({});
                                   } else {
                                     done(std::unexpected(Error(ErrorKind::FailedToRemoveDataStore)));
                                   }
                                 });
                           },
                       },
                       m.message);
          },
          [&](message::Window& m) {
            // Close and Destroy are taken by the loop's event handler; should one be
            // handed here on the main thread, it still goes through the queue.
            if (std::holds_alternative<window_message::Close>(m.message) ||
                std::holds_alternative<window_message::Destroy>(m.message)) {
              // `m` refers into `message`, so nothing may read it after this move.
              on_queued_message(std::move(message));
              return;
            }
            handle_window_message(m.id, m.message);
          },
          [&](message::Webview& m) {
            // The payload is then an event, not an operation, and on_queued_message delivers it to
            // the callback and listeners.
            if (!std::holds_alternative<WebviewMessage>(m.payload)) {
              on_queued_message(std::move(message));
              return;
            }
            handle_webview_message(m.window, m.webview, std::get<WebviewMessage>(m.payload));
          },
          [&](message::EventLoopWindowTarget& m) {
            std::visit(Overloaded{
                           [&](loop_target_message::CursorPosition& c) {
                             // Both branches send, so the requester gets an answer even when the
                             // position is unavailable.
                             if (auto position = facility_.cursor_position()) {
                               c.reply.send(*position);
                             } else {
                               c.reply.send(std::unexpected(Error(ErrorKind::FailedToGetCursorPosition)));
                             }
                           },
                           [&](loop_target_message::SetTheme& t) {
                             facility_.set_application_theme(t.theme);
                           },
                       },
                       m.message);
          },
          [&](message::CreateWebview& m) {
            auto it = windows_.find(m.window);
            // A web view needs a live native window to go into; without one the creation closure
            // is never called.
            if (it == windows_.end() || !it->second.inner) return;
            auto created = m.create(facility_, it->second);
            if (!created) {
              log::error(kTarget, "{}", created.error());
              return;
            }
            // Looked up again: creation may have changed the store.
            if (auto again = windows_.find(m.window); again != windows_.end()) {
              again->second.webviews.push_back(std::move(*created));
              again->second.has_children = true;
            }
          },
          [&](message::CreateWindow& m) {
            auto created = m.create(facility_);
            if (!created) {
              log::error(kTarget, "failed to create window: {}", created.error());
              return;
            }
            // The native id has to be read before the record is moved into the store on the next
            // line. This entry is what lets facility_window_id translate native ids.
            if (created->inner) state_.window_id_map.insert(created->inner->id(), m.id);
            windows_.insert_or_assign(m.id, std::move(*created));
          },
          [&](message::UserEvent& m) { emit(run_event::UserEvent{std::move(m.event)}); },
      },
      message);
}

// Handles adding a listener, which needs only the record, and Apply, which also needs the native
// window and is dropped without one. Close and Destroy do not reach this point through
// handle_message.
void MainThreadContext::handle_window_message(WindowId id, WindowMessage& message) {
  auto it = windows_.find(id);
  if (it == windows_.end()) return;
  if (auto* add = std::get_if<window_message::AddEventListener>(&message)) {
    it->second.window_event_listeners->insert(add->id, std::move(add->listener));
    return;
  }
  auto* apply = std::get_if<window_message::Apply>(&message);
  if (apply == nullptr || !it->second.inner) return;
  // Held for the call: the operation may drop the record's native object.
  auto window = it->second.inner;
  WindowTarget target{facility_, it->second, *window};
  apply->operation(target);
}

void MainThreadContext::handle_webview_message(WindowId window, WebviewId webview, WebviewMessage& message) {
  // Handled before the lookup below because moving a web view involves two window records, which
  // reparent_webview finds itself.
  if (auto* reparent = std::get_if<webview_message::Reparent>(&message)) {
    reparent_webview(window, webview, reparent->new_window);
    return;
  }
  auto it = windows_.find(window);
  if (it == windows_.end()) return;
  auto& wrapper = it->second;
  if (std::holds_alternative<webview_message::Close>(message)) {
    // Taken out first: the view goes outside the list it lived in.
    std::vector<WebviewWrapper> closed;
    for (auto w = wrapper.webviews.begin(); w != wrapper.webviews.end(); ++w) {
      if (w->id != webview) continue;
      closed.push_back(std::move(*w));
      wrapper.webviews.erase(w);
      break;
    }
    return;
  }
  // `found` points into the window's list, so it holds only as long as that list is not changed.
  auto* found = wrapper.find_webview(webview);
  if (found == nullptr) return;
  if (auto* add = std::get_if<webview_message::AddEventListener>(&message)) {
    found->listeners->insert(add->id, std::move(add->listener));
    return;
  }
  auto* apply = std::get_if<webview_message::Apply>(&message);
  if (apply == nullptr || !wrapper.inner) return;
  auto native_window = wrapper.inner;
  WebviewTarget target{facility_, wrapper, *native_window, *found};
  apply->operation(target);
}

// Moves a web view natively first and in the store second, so a native failure leaves it recorded
// under its old window.
void MainThreadContext::reparent_webview(WindowId from, WebviewId webview, WindowId to) {
  auto source = windows_.find(from);
  auto destination = windows_.find(to);
  if (source == windows_.end() || destination == windows_.end() || !destination->second.inner) {
    log::error(kTarget, "cannot move web view {} from window {} to window {}", webview, from, to);
    return;
  }
  // Needed for more than speed: with one window, the push_back below would add to the list that
  // `it` points into and could invalidate it.
  if (from == to) return;
  auto& list = source->second.webviews;
  auto it = std::find_if(list.begin(), list.end(), [&](const WebviewWrapper& w) { return w.id == webview; });
  if (it == list.end()) return;
  if (auto moved = it->inner->view().reparent(*destination->second.inner); !moved) {
    log::error(kTarget, "failed to move web view {}: {}", it->label, moved.error());
    return;
  }
  // The dispatcher that asked records the new window in the shared cell.
  destination->second.webviews.push_back(std::move(*it));
  // `it` is still valid because the push_back went to another window's list. Only the moved-from
  // wrapper is left to remove.
  list.erase(it);
}

}  // namespace veyra::runtime
