#pragma once
// The application-level run events handed to plugins and the application's callback.

#include "veyra/runtime/loop_run_event.hpp"

#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace veyra {

// Answers the runtime's exit request: keeps the process running.
class ExitRequestApi {
 public:
  explicit ExitRequestApi(runtime::ExitRequestSignal signal) : signal_(std::move(signal)) {}
  void prevent_exit() const { signal_.send(runtime::ExitRequestedEventAction::Prevent); }

 private:
  runtime::ExitRequestSignal signal_;
};

// Answers a window's close request: keeps the window open.
class CloseRequestApi {
 public:
  explicit CloseRequestApi(runtime::CloseSignal signal) : signal_(std::move(signal)) {}
  void prevent_close() const { signal_.send(true); }

 private:
  runtime::CloseSignal signal_;
};

using WindowEvent = runtime::WindowEvent;
using WebviewEvent = runtime::WebviewEvent;

// The close-request API of a close request.
inline CloseRequestApi close_request_api(const runtime::window_event::CloseRequested& event) {
  return CloseRequestApi(event.signal);
}

namespace app_event {
struct Exit {};
struct ExitRequested {
  std::optional<int> code;
  ExitRequestApi api;
};
struct WindowEvent {
  std::string label;
  veyra::WindowEvent event;
};
struct WebviewEvent {
  std::string label;
  veyra::WebviewEvent event;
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
struct MenuEvent {
  runtime::MenuEvent event;
};
}  // namespace app_event

using RunEvent =
    std::variant<app_event::Exit, app_event::ExitRequested, app_event::WindowEvent, app_event::WebviewEvent,
                 app_event::Ready, app_event::Resumed, app_event::MainEventsCleared, app_event::Opened,
                 app_event::Reopen, app_event::MenuEvent>;

class AppHandle;
// main thread. The application's run-event callback.
using AppRunCallback = std::move_only_function<void(const AppHandle&, RunEvent&)>;

}  // namespace veyra
