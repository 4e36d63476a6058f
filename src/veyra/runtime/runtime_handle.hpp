#pragma once
// A clonable handle onto the runtime, usable from any thread. Every operation
// becomes a message to the main thread.

#include "veyra/core/dpi.hpp"
#include "veyra/runtime/runtime_error.hpp"
#include "veyra/runtime/event_proxy.hpp"
#include "veyra/runtime/runtime_context.hpp"
#include "veyra/runtime/pending_window.hpp"
#include "veyra/runtime/window_dispatcher.hpp"

#include <expected>
#include <functional>
#include <optional>
#include <vector>

namespace veyra::runtime {

class NativeRuntimeHandle {
 public:
  explicit NativeRuntimeHandle(RuntimeContext context) : context_(std::move(context)) {}

  // any thread, for every operation.
  const RuntimeContext& context() const { return context_; }

  std::expected<void, Error> run_on_main_thread(std::move_only_function<void()> task) const;
  std::expected<void, Error> set_dock_visibility(bool visible) const;
  std::expected<void, Error> show() const;
  std::expected<void, Error> hide() const;
  std::expected<void, Error> set_theme(std::optional<config::Theme> theme) const;
  std::expected<PhysicalPosition<double>, Error> cursor_position() const;
  std::expected<void, Error> fetch_data_store_identifiers(
      std::move_only_function<void(std::vector<facility::DataStoreId>)> done) const;
  std::expected<void, Error> remove_data_store(
      const facility::DataStoreId& id, std::move_only_function<void(std::expected<void, Error>)> done) const;
  EventProxy create_proxy() const { return EventProxy(context_); }

  // The detached record at once; the main thread creates the native window
  // (and its first web view) when it handles the message. A creation that
  // fails there is logged.
  std::expected<DetachedWindow, Error> create_window(PendingWindow pending) const;
  // The detached record at once; the web view is built inside the window when
  // the main thread handles the message.
  std::expected<DetachedWebview, Error> create_webview(WindowId window, PendingWebview pending) const;

 private:
  RuntimeContext context_;
};

}  // namespace veyra::runtime
