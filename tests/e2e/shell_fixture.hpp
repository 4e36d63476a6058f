#pragma once
// A native runtime on the real GTK facility, with per-test XDG directories and
// helpers that read windows back the way X11 sees them.

#include "veyra/facility/gtk/gtk_facility.hpp"
#include "veyra/runtime/native_runtime.hpp"
#include "veyra/runtime/pending_window.hpp"
#include "veyra/runtime/main_thread_context.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace veyra::e2e {

// An X11 window id (the X11 headers stay out of test sources: their macros
// clash with other headers).
using XWindow = unsigned long;

struct XGeometry {
  int width = 0;
  int height = 0;
  bool viewable = false;
};

// WM_NORMAL_HINTS: a limit is absent when its flag is not set.
struct XSizeLimits {
  std::optional<std::pair<int, int>> min;
  std::optional<std::pair<int, int>> max;
};

class ShellTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Runs the loop; `on_event` sees every run event but MainEventsCleared.
  int run(std::function<void(runtime::RunEvent&)> on_event);
  // main thread. Ends the loop with `status`.
  void exit(int status) { facility->loop().exit(status); }
  // main thread. Creates a window (and, with `url`, its web view) at once.
  runtime::DetachedWindow create_window(const config::WindowConfig& config,
                                        std::optional<runtime::PendingWebview> webview = std::nullopt);
  // main thread. The X11 window behind a runtime window, after GDK has flushed.
  XWindow xid(runtime::WindowId id);

  std::filesystem::path home;
  std::unique_ptr<facility::gtk::GtkFacility> facility;
  std::optional<runtime::NativeRuntime> runtime;
  std::vector<std::string> events;  // run events by name
};

// A connection of the test's own to the X server.
class XProbe {
 public:
  XProbe();
  ~XProbe();
  std::string net_wm_name(XWindow w);
  XSizeLimits normal_hints(XWindow w);
  XGeometry geometry(XWindow w);
  // The names of the atoms in _NET_WM_STATE (set by a window manager).
  std::vector<std::string> net_wm_state(XWindow w);
  // main thread. Calls `changed` from the GTK loop each time the X server
  // reports a change of the window's property `name`, until it answers true.
  void watch_property(XWindow w, const char* name, std::function<bool()> changed);
  // Asks the window to close as a window manager does (WM_PROTOCOLS / WM_DELETE_WINDOW).
  void send_delete(XWindow w);

 private:
  struct Connection;
  std::unique_ptr<Connection> x_;
};

std::string event_name(const runtime::RunEvent& event);

// main thread. Runs `script` in the page and hands its result, as text
// ("(failed)" when it threw), to `answered`.
void ask_page(WebKitWebView* view, const char* script, std::function<void(std::string)> answered);

}  // namespace veyra::e2e
