#include "veyra/runtime/main_thread_context.hpp"

#include "veyra/core/log.hpp"
#include "veyra/core/thread_check.hpp"
#include "veyra/runtime/window_events.hpp"

#include <type_traits>

namespace veyra::runtime {
namespace {

constexpr std::string_view kTarget = "veyra::runtime";

template <class... F>
struct Overloaded : F... {
  using F::operator()...;
};

}  // namespace

void MainThreadContext::begin_run(RunCallback callback) { callback_ = std::move(callback); }

void MainThreadContext::end_run() { callback_ = nullptr; }

std::optional<WindowId> MainThreadContext::facility_window_id(facility::NativeWindowId native) const {
  return state_.window_id_map.get(native);
}

void MainThreadContext::forget_window(WindowId id, facility::NativeWindowId native) {
  windows_.erase(id);
  state_.window_id_map.remove(native);
}

void MainThreadContext::emit(RunEvent event) {
  if (callback_) callback_(std::move(event));
}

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
  if (offer_to_hooks(HookedEvent{.native = &event})) return;
  if (!exiting_) keep_waiting();
  std::visit(Overloaded{
                 [&](facility::NewEvents& e) {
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

void MainThreadContext::deliver_window_event(WindowId id, WindowEvent event) {
  auto it = windows_.find(id);
  if (it == windows_.end()) return;
  // Copied out: the callback may change the store.
  auto label = it->second.label;
  auto listeners = it->second.window_event_listeners;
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
    return;
  }
}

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
              on_queued_message(std::move(message));
              return;
            }
            log::debug(kTarget, "window message for window {} has no handler", m.id);
          },
          [&](message::Webview& m) {
            if (!std::holds_alternative<WebviewMessage>(m.payload)) {
              on_queued_message(std::move(message));
              return;
            }
            log::debug(kTarget, "web view message for web view {} has no handler", m.webview);
          },
          [&](message::EventLoopWindowTarget& m) {
            std::visit(Overloaded{
                           [&](loop_target_message::CursorPosition& c) {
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
            if (it == windows_.end() || !it->second.inner) return;
            auto created = m.create(facility_, it->second);
            if (!created) {
              log::error(kTarget, "failed to create webview: {}", created.error());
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
            if (created->inner) state_.window_id_map.insert(*created->inner, m.id);
            windows_.insert_or_assign(m.id, std::move(*created));
          },
          [&](message::UserEvent& m) { emit(run_event::UserEvent{std::move(m.event)}); },
      },
      message);
}

}  // namespace veyra::runtime
