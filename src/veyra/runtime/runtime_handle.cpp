/*
 * Turns calls on the runtime handle into messages for the main thread, sent through the shared
 * context. From the main thread a message is handled before the call returns; from another thread,
 * success means only that it was queued. cursor_position is the exception that waits for an
 * answer, and the data store calls deliver theirs through a callback. The two create calls build
 * the caller's detached handle first, so it can be returned without waiting for the native object.
 */
#include "veyra/runtime/runtime_handle.hpp"

#include "veyra/runtime/create_webview.hpp"
#include "veyra/runtime/create_window.hpp"
#include "veyra/runtime/window_creation.hpp"

namespace veyra::runtime {

std::expected<void, Error> NativeRuntimeHandle::run_on_main_thread(std::move_only_function<void()> task) const {
  return context_.send_user_message(message::Task{std::move(task)});
}

std::expected<void, Error> NativeRuntimeHandle::set_dock_visibility(bool visible) const {
  return context_.send_user_message(message::SetDockVisibility{visible});
}

std::expected<void, Error> NativeRuntimeHandle::show() const {
  return context_.send_user_message(message::Application{application_message::Show{}});
}

std::expected<void, Error> NativeRuntimeHandle::hide() const {
  return context_.send_user_message(message::Application{application_message::Hide{}});
}

std::expected<void, Error> NativeRuntimeHandle::set_theme(std::optional<config::Theme> theme) const {
  return context_.send_user_message(message::EventLoopWindowTarget{loop_target_message::SetTheme{theme}});
}

std::expected<PhysicalPosition<double>, Error> NativeRuntimeHandle::cursor_position() const {
  using Answer = std::expected<PhysicalPosition<double>, Error>;
  // Answer is itself an expected, so the result has two layers: the outer one fails when the
  // request could not be sent or was dropped unanswered, the inner one is the main thread's own
  // result.
  auto answer = context_.request<Answer>([](ReplySender<Answer> reply) {
    return message::EventLoopWindowTarget{loop_target_message::CursorPosition{std::move(reply)}};
  });
  // Replaces any transport error, so callers do not see FailedToSendMessage or
  // FailedToReceiveMessage from here. An inner error is passed on unchanged below.
  if (!answer) return std::unexpected(Error(ErrorKind::FailedToGetCursorPosition));
  return std::move(*answer);
}

std::expected<void, Error> NativeRuntimeHandle::fetch_data_store_identifiers(
    std::move_only_function<void(std::vector<facility::DataStoreId>)> done) const {
  return context_.send_user_message(
      message::Application{application_message::FetchDataStoreIdentifiers{std::move(done)}});
}

std::expected<void, Error> NativeRuntimeHandle::remove_data_store(
    const facility::DataStoreId& id, std::move_only_function<void(std::expected<void, Error>)> done) const {
  return context_.send_user_message(
      message::Application{application_message::RemoveDataStore{id, std::move(done)}});
}

std::expected<DetachedWindow, Error> NativeRuntimeHandle::create_window(PendingWindow pending) const {
  auto prepared = prepare_window(context_, std::move(pending));
  // Taken out before the message is built: its id goes into the message, and the handle itself is
  // returned once the send has succeeded.
  auto detached = std::move(prepared.detached);
  auto sent = context_.send_user_message(message::CreateWindow{detached.id, std::move(prepared.create)});
  if (!sent) return std::unexpected(std::move(sent.error()));
  return detached;
}

std::expected<DetachedWebview, Error> NativeRuntimeHandle::create_webview(WindowId window,
                                                                          PendingWebview pending) const {
  const auto webview_id = context_.next_webview_id().next();
  // One cell is shared by the returned dispatcher and the web view's creation, so both refer to
  // the same record of the window it belongs to.
  auto cell = std::make_shared<WindowIdCell>(window);
  // Copies the label, so it must come before `pending` is moved into the lambda below.
  DetachedWebview detached{pending.label, NativeWebviewDispatcher(cell, webview_id, context_)};
  // The lambda owns copies of the context and the cell, as it may run after this handle is gone.
  // It moves `pending` out, so it can run only once.
  auto sent = context_.send_user_message(message::CreateWebview{
      window, [context = context_, cell, webview_id, pending = std::move(pending)](
                  facility::Facility& facility, WindowWrapper& wrapper) mutable {
        return runtime::create_webview(facility, *wrapper.inner, cell, webview_id, context, std::move(pending),
                                       WebviewKind::Child);
      }});
  // Covers sending only; a failure while the web view is being created does not come back through
  // this return value.
  if (!sent) return std::unexpected(std::move(sent.error()));
  return detached;
}

}  // namespace veyra::runtime
