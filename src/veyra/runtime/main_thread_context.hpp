#pragma once
// Main-thread-only runtime state: the facility, the windows store, the run
// callback while the loop runs, and the handlers of loop events and messages.

#include "veyra/facility/facility.hpp"
#include "veyra/runtime/message.hpp"
#include "veyra/runtime/runtime_context.hpp"
#include "veyra/runtime/loop_run_event.hpp"
#include "veyra/runtime/web_context.hpp"
#include "veyra/runtime/window_wrapper.hpp"

namespace veyra::runtime {

struct RuntimeState;

class MainThreadContext final : public facility::LoopHandler {
 public:
  MainThreadContext(RuntimeState& state, facility::Facility& facility) : state_(state), facility_(facility) {}
  MainThreadContext(const MainThreadContext&) = delete;
  MainThreadContext& operator=(const MainThreadContext&) = delete;

  // main thread, for everything below.
  facility::Facility& facility() { return facility_; }
  WindowsStore& windows() { return windows_; }

  // The WindowId of a native window, if the runtime knows it.
  std::optional<WindowId> facility_window_id(facility::NativeWindowId native) const;
  // Removes a destroyed window's records.
  void forget_window(WindowId id, facility::NativeWindowId native);

  // Hands a run event to the callback of the running loop (nothing before run).
  void emit(RunEvent event);

  // Called when the last window has been destroyed: asks the callback whether
  // the process may end, and ends the loop with status 0 unless it was prevented.
  void exit_request_handshake();
  // Whether the loop has been told to exit.
  bool exiting() const { return exiting_; }

  // The native loop calls this for every native event.
  void on_loop_event(facility::LoopEvent event) override;
  // A message taken from the queue.
  void on_queued_message(Message message);
  // The message handler: applies a message on the main thread.
  void handle_message(Message message);

  // The loop is running with `callback` until end_run().
  void begin_run(RunCallback callback);
  void end_run();

 private:
  bool offer_to_hooks(const HookedEvent& event);
  void keep_waiting();
  void deliver_window_event(WindowId id, WindowEvent event);
  void deliver_webview_event(WindowId window, WebviewId webview, WebviewEvent event);
  void handle_window_message(WindowId id, WindowMessage& message);
  void handle_webview_message(WindowId window, WebviewId webview, WebviewMessage& message);
  void reparent_webview(WindowId from, WebviewId webview, WindowId to);

  RuntimeState& state_;
  facility::Facility& facility_;
  WindowsStore windows_;
  RunCallback callback_;
  bool exiting_ = false;
};

// Everything every clone of the runtime context shares.
struct RuntimeState {
  RuntimeState(facility::Facility& facility, std::shared_ptr<facility::LoopProxy> loop_proxy)
      : proxy(std::move(loop_proxy)), main_thread(*this, facility) {}

  std::thread::id main_thread_id = std::this_thread::get_id();
  WindowIdStore window_id_map;
  std::shared_ptr<facility::LoopProxy> proxy;
  std::mutex hooks_mutex;
  std::vector<RuntimeHook> hooks;
  IdCounter next_window_id;
  IdCounter next_webview_id;
  IdCounter next_window_event_id;
  IdCounter next_webview_event_id;
  bool webview_runtime_installed = false;
  std::shared_ptr<WebContextStore> web_contexts = std::make_shared<WebContextStore>();
  // Declared last: destroyed first, so that native objects go while the rest is still there.
  MainThreadContext main_thread;
};

}  // namespace veyra::runtime
