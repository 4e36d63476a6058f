/*
 * Defines the events that the callback of a running loop receives, one variant alternative for
 * each kind. MainThreadContext builds them from native loop events and queued messages and passes
 * each one by value.
 */
#pragma once
// What the loop reports to the callback given to NativeRuntime::run.

#include "veyra/runtime/event_loop_message.hpp"
#include "veyra/runtime/signals.hpp"
#include "veyra/runtime/window_event.hpp"

#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace veyra::runtime {

namespace run_event {
struct Exit {};
// The callback has to answer through `signal` before it returns, because the sender reads the
// answer straight after the call. `code` is empty when no exit status came with the request.
struct ExitRequested {
  std::optional<int> code;
  ExitRequestSignal signal;
};
// Inside run_event this name hides the runtime's own WindowEvent, hence the `runtime::` on the
// member below.
struct WindowEvent {
  std::string label;
  runtime::WindowEvent event;
};
struct WebviewEvent {
  std::string label;
  runtime::WebviewEvent event;
};
struct Ready {};
struct Resumed {};
struct MainEventsCleared {};
struct Opened {
  std::vector<std::string> urls;
};
struct Reopen {
  bool has_visible_windows;
};
struct UserEvent {
  EventLoopMessage event;
};
}  // namespace run_event

using RunEvent = std::variant<run_event::Exit, run_event::ExitRequested, run_event::WindowEvent,
                              run_event::WebviewEvent, run_event::Ready, run_event::Resumed,
                              run_event::MainEventsCleared, run_event::Opened, run_event::Reopen,
                              run_event::UserEvent>;

// main thread. Called for every run event.
using RunCallback = std::move_only_function<void(RunEvent)>;

}  // namespace veyra::runtime
