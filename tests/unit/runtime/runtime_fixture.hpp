#pragma once
// A runtime on the in-memory facility, with a run callback that records the
// run events it sees by name.

#include "veyra/facility/memory/memory_facility.hpp"
#include "veyra/runtime/main_thread_context.hpp"
#include "veyra/runtime/native_runtime.hpp"
#include "veyra/runtime/pending_window.hpp"

#include <gtest/gtest.h>

// Tests write records with designated initializers, naming only the fields
// that matter to them.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

#include <functional>
#include <string>
#include <vector>

namespace veyra::runtime::testing {

inline std::string event_name(const RunEvent& event) {
  struct Namer {
    std::string operator()(const run_event::Exit&) const { return "Exit"; }
    std::string operator()(const run_event::ExitRequested&) const { return "ExitRequested"; }
    std::string operator()(const run_event::WindowEvent& e) const {
      static const char* const names[] = {"Resized",   "Moved",   "CloseRequested", "Destroyed",
                                          "Focused",   "ScaleFactorChanged", "DragDrop", "ThemeChanged"};
      return "WindowEvent(" + e.label + ", " + names[e.event.index()] + ")";
    }
    std::string operator()(const run_event::WebviewEvent& e) const { return "WebviewEvent(" + e.label + ")"; }
    std::string operator()(const run_event::Ready&) const { return "Ready"; }
    std::string operator()(const run_event::Resumed&) const { return "Resumed"; }
    std::string operator()(const run_event::MainEventsCleared&) const { return "MainEventsCleared"; }
    std::string operator()(const run_event::Opened&) const { return "Opened"; }
    std::string operator()(const run_event::Reopen&) const { return "Reopen"; }
    std::string operator()(const run_event::UserEvent&) const { return "UserEvent"; }
  };
  return std::visit(Namer{}, event);
}

class RuntimeTest : public ::testing::Test {
 protected:
  facility::memory::MemoryFacility facility;
  NativeRuntime runtime = NativeRuntime::create(facility).value();
  std::vector<std::string> events;  // every run event but MainEventsCleared
  std::function<void(RunEvent&)> on_event = [](RunEvent&) {};

  int run() {
    return runtime.run_return([this](RunEvent event) {
      if (!std::holds_alternative<run_event::MainEventsCleared>(event)) events.push_back(event_name(event));
      on_event(event);
    });
  }

  // main thread. Ends the loop once the queue reaches this point.
  void exit_after_queued_work(int status = 0) {
    ASSERT_TRUE(runtime.context().post(message::Task{[this, status] { facility.loop().exit(status); }}));
  }

  // main thread. A bare native window in the windows store, as window creation
  // leaves it; it does not take focus, so it reports no focus event.
  facility::NativeWindowId open_window(const std::string& label) {
    facility::NativeWindowId native = 0;
    const auto id = runtime.context().next_window_id().next();
    auto sent = runtime.context().send_user_message(message::CreateWindow{
        id, [&](facility::Facility& f) -> std::expected<WindowWrapper, Error> {
          auto window =
              f.create_window(facility::WindowAttributes{.inner_size = LogicalSize<double>{400, 300}, .focused = false});
          if (!window) return std::unexpected(Error(ErrorKind::CreateWindow));
          native = (*window)->id();
          WindowWrapper wrapper;
          wrapper.label = label;
          wrapper.inner = std::move(*window);
          return wrapper;
        }});
    EXPECT_TRUE(sent.has_value());
    return native;
  }

  // main thread. A window from a configuration, created at once; with `url`
  // it gets a web view labelled like the window.
  DetachedWindow create_window(const config::WindowConfig& config, std::optional<std::string> url = std::nullopt) {
    auto pending = PendingWindow::create(WindowBuilderWrapper::from_config(config), config.label).value();
    if (url) pending.webview = pending_webview(config.label, *url);
    auto created = runtime.create_window(std::move(pending));
    EXPECT_TRUE(created.has_value()) << (created ? "" : created.error().text());
    return std::move(created).value();
  }

  static PendingWebview pending_webview(std::string label, std::string url) {
    PendingWebview pending;
    pending.label = std::move(label);
    pending.url = std::move(url);
    return pending;
  }

  // main thread. The native window behind a window id.
  facility::NativeWindowId native_window(WindowId id) {
    return runtime.context().main_thread().windows().at(id).inner->id();
  }

  // main thread. The in-memory web views of a window, in creation order.
  std::vector<facility::memory::WebviewState*> webviews_of(WindowId id) {
    std::vector<facility::memory::WebviewState*> found;
    for (auto native : facility.window(native_window(id))->webviews) found.push_back(facility.webview(native));
    return found;
  }
};

}  // namespace veyra::runtime::testing
