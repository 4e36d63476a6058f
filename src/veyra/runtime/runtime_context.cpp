/*
 * Brings messages to the main thread and gives access to the state that runtime handles share.
 * Each message ends in the main thread context, either directly on the caller's stack or through a
 * task posted to the event loop's proxy. The accessors return references into the shared state, so
 * these must not outlive it.
 */
#include "veyra/runtime/runtime_context.hpp"

#include "veyra/runtime/main_thread_context.hpp"

namespace veyra::runtime {

std::expected<void, Error> RuntimeContext::send_user_message(Message message) const {
  // Queueing here would break request(): its receiver would block the very thread that has to
  // answer.
  if (on_main_thread()) {
    state_->main_thread.handle_message(std::move(message));
    return {};
  }
  return post(std::move(message));
}

std::expected<void, Error> RuntimeContext::post(Message message) const {
  // The task owns a reference to the state, so the state outlives the wait in the queue even if
  // every context is gone. It is mutable because the message is moved out when it runs.
  auto task = [state = state_, message = std::move(message)]() mutable {
    state->main_thread.on_queued_message(std::move(message));
  };
  if (!state_->proxy->post(std::move(task))) return std::unexpected(Error(ErrorKind::FailedToSendMessage));
  return {};
}

bool RuntimeContext::on_main_thread() const { return std::this_thread::get_id() == state_->main_thread_id; }
std::thread::id RuntimeContext::main_thread_id() const { return state_->main_thread_id; }
WindowIdStore& RuntimeContext::window_id_map() const { return state_->window_id_map; }
IdCounter& RuntimeContext::next_window_id() const { return state_->next_window_id; }
IdCounter& RuntimeContext::next_webview_id() const { return state_->next_webview_id; }
IdCounter& RuntimeContext::next_window_event_id() const { return state_->next_window_event_id; }
IdCounter& RuntimeContext::next_webview_event_id() const { return state_->next_webview_event_id; }
bool RuntimeContext::webview_runtime_installed() const { return state_->webview_runtime_installed; }
const std::shared_ptr<WebContextStore>& RuntimeContext::web_contexts() const { return state_->web_contexts; }

void RuntimeContext::add_hook(RuntimeHook hook) const {
  // Hooks may be added from any thread, so the list is changed only under its mutex.
  std::lock_guard lock(state_->hooks_mutex);
  state_->hooks.push_back(std::move(hook));
}

MainThreadContext& RuntimeContext::main_thread() const {
  VEYRA_ASSERT_MAIN_THREAD();
  return state_->main_thread;
}

}  // namespace veyra::runtime
