// The main window as X11 sees it, and closing it as a window manager does.

#include "shell_fixture.hpp"
#include "tovenmark/context.hpp"

#include <algorithm>

namespace veyra::e2e {
namespace {

namespace re = runtime::run_event;
namespace we = runtime::window_event;

// Works on a copy, so the blank page replaces the product's own without touching the shared
// configuration. The at(0) throws if no window is configured.
config::WindowConfig product_main_window() {
  auto config = tovenmark::config().app.windows.at(0);
  config.url = config::WebviewUrl::from_text("about:blank");
  return config;
}

bool saw(const std::vector<std::string>& events, const std::string& name) {
  return std::ranges::find(events, name) != events.end();
}

// Reads everything within the Ready handler, straight after creation, without waiting for a
// property change.
TEST_F(ShellTest, MainWindowHasTheProductTitleSizeAndMinimumAsX11SeesThem) {
  XProbe x;
  const int status = run([&](runtime::RunEvent& event) {
    if (!std::holds_alternative<re::Ready>(event)) return;
    const auto main = create_window(product_main_window());
    const auto w = xid(main.id);

    EXPECT_EQ(x.net_wm_name(w), "Tovenmark Dev");
    const auto g = x.geometry(w);
    EXPECT_EQ(g.width, 1280);
    EXPECT_EQ(g.height, 820);
    EXPECT_TRUE(g.viewable);
    const auto limits = x.normal_hints(w);
    EXPECT_EQ(limits.min, std::pair(720, 480));
    // An empty optional stands for no maximum, as opposed to a maximum of some default size.
    EXPECT_EQ(limits.max, std::nullopt);
    // The runtime reads the same size back through the facility.
    EXPECT_EQ(main.dispatcher.inner_size().value(), (PhysicalSize<std::uint32_t>{1280, 820}));
    exit(0);
  });
  EXPECT_EQ(status, 0);
}

// The starting size of 500x400 lies within both limits, 300x200 and 600x450, so neither one
// conflicts with it.
TEST_F(ShellTest, SizeLimitsChangedAtRunTimeReachTheNormalHints) {
  XProbe x;
  const int status = run([&](runtime::RunEvent& event) {
    if (!std::holds_alternative<re::Ready>(event)) return;
    config::WindowConfig config;
    config.label = "limits";
    config.width = 500;
    config.height = 400;
    const auto window = create_window(config);
    ASSERT_TRUE(window.dispatcher.set_max_size(LogicalSize<double>{600, 450}).has_value());
    ASSERT_TRUE(window.dispatcher.set_min_size(LogicalSize<double>{300, 200}).has_value());
    // Taken by value into the watch below, because window is local to this handler and gone when
    // the callback runs.
    const auto w = xid(window.id);
    // GTK writes the hints with its next layout: wait for the X server to report them.
    x.watch_property(w, "WM_NORMAL_HINTS", [&, w] {
      const auto limits = x.normal_hints(w);
      // Both limits must show in the same reading: hints that carry 600x450 but not yet 300x200
      // keep the watch waiting.
      if (limits.max != std::pair(600, 450) || limits.min != std::pair(300, 200)) return false;
      exit(0);
      return true;
    });
  });
  EXPECT_EQ(status, 0);
}

// Nothing here calls exit, so the loop can end with status zero only if closing the window leads
// there by itself.
TEST_F(ShellTest, WindowManagerCloseRunsTheHandshakeAndEndsTheLoopWithStatusZero) {
  XProbe x;
  const int status = run([&](runtime::RunEvent& event) {
    if (!std::holds_alternative<re::Ready>(event)) return;
    const auto main = create_window(product_main_window());
    x.send_delete(xid(main.id));
  });
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(saw(events, "WindowEvent(main, CloseRequested)"));
  EXPECT_TRUE(saw(events, "WindowEvent(main, Destroyed)"));
  EXPECT_TRUE(saw(events, "ExitRequested"));
  // The checks above ask only for presence, in no particular order; this one also fixes Exit as
  // the last event.
  EXPECT_EQ(events.back(), "Exit");
}

TEST_F(ShellTest, PreventedCloseKeepsTheWindowOpen) {
  XProbe x;
  // Declared outside the handler, which runs once per event: the Ready call fills them in and the
  // later CloseRequested call and its task use them.
  std::optional<runtime::DetachedWindow> main;
  XWindow w = 0;
  const int status = run([&](runtime::RunEvent& event) {
    if (std::holds_alternative<re::Ready>(event)) {
      main = create_window(product_main_window());
      w = xid(main->id);
      x.send_delete(w);
      return;
    }
    auto* window_event = std::get_if<re::WindowEvent>(&event);
    if (window_event == nullptr) return;
    if (auto* close = std::get_if<we::CloseRequested>(&window_event->event)) {
      // Answering true vetoes the close. The previous test gives no answer, and there the window
      // is destroyed.
      close->signal.send(true);
      // Looked at once the handshake is over.
      ASSERT_TRUE(runtime->context()
                      .post(runtime::message::Task{[&] {
                        EXPECT_TRUE(x.geometry(xid(main->id)).viewable);
                        EXPECT_EQ(main->dispatcher.title().value(), "Tovenmark Dev");
                        // Ends the loop with the window still open, so a Destroyed entry in the
                        // log would mean the veto was ignored.
                        exit(0);
                      }})
                      .has_value());
    }
  });
  EXPECT_EQ(status, 0);
  EXPECT_FALSE(saw(events, "WindowEvent(main, Destroyed)"));
}

}  // namespace
}  // namespace veyra::e2e
