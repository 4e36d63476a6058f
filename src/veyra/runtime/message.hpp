#pragma once
// The unit of work carried to the main thread.

#include "veyra/facility/facility.hpp"
#include "veyra/runtime/runtime_error.hpp"
#include "veyra/runtime/event_loop_message.hpp"
#include "veyra/runtime/ids.hpp"
#include "veyra/runtime/reply_channel.hpp"
#include "veyra/runtime/webview_message.hpp"
#include "veyra/runtime/window_event.hpp"
#include "veyra/runtime/window_message.hpp"
#include "veyra/runtime/window_wrapper.hpp"

#include <expected>
#include <functional>
#include <optional>
#include <variant>
#include <vector>

namespace veyra::runtime {

namespace application_message {
struct Hide {};
struct Show {};
struct FetchDataStoreIdentifiers {
  std::move_only_function<void(std::vector<facility::DataStoreId>)> done;
};
struct RemoveDataStore {
  facility::DataStoreId id;
  std::move_only_function<void(std::expected<void, Error>)> done;
};
}  // namespace application_message

using ApplicationMessage =
    std::variant<application_message::Hide, application_message::Show,
                 application_message::FetchDataStoreIdentifiers, application_message::RemoveDataStore>;

namespace loop_target_message {
struct CursorPosition {
  ReplySender<std::expected<PhysicalPosition<double>, Error>> reply;
};
struct SetTheme {
  std::optional<config::Theme> theme;
};
}  // namespace loop_target_message

using LoopTargetMessage = std::variant<loop_target_message::CursorPosition, loop_target_message::SetTheme>;

// Builds a native window (and its first web view) on the main thread.
using CreateWindowClosure = std::move_only_function<std::expected<WindowWrapper, Error>(facility::Facility&)>;
// Builds a further web view inside an existing window on the main thread.
using CreateWebviewClosure =
    std::move_only_function<std::expected<WebviewWrapper, Error>(facility::Facility&, WindowWrapper&)>;

// A Webview message carries an operation for the web view, or an event that the
// web view's bridges report: its own, or (drag and drop on a content web view)
// its window's.
using WebviewPayload = std::variant<WebviewMessage, WebviewEvent, WindowEvent>;

namespace message {
struct Task {
  std::move_only_function<void()> run;
};
struct SetDockVisibility {
  bool visible;
};
struct Application {
  ApplicationMessage message;
};
struct Window {
  WindowId id;
  WindowMessage message;
};
struct Webview {
  WindowId window;
  WebviewId webview;
  WebviewPayload payload;
};
struct EventLoopWindowTarget {
  LoopTargetMessage message;
};
struct CreateWebview {
  WindowId window;
  CreateWebviewClosure create;
};
struct CreateWindow {
  WindowId id;
  CreateWindowClosure create;
};
struct UserEvent {
  EventLoopMessage event;
};
}  // namespace message

using Message = std::variant<message::Task, message::SetDockVisibility, message::Application, message::Window,
                             message::Webview, message::EventLoopWindowTarget, message::CreateWebview,
                             message::CreateWindow, message::UserEvent>;

}  // namespace veyra::runtime
