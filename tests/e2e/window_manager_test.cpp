// Operations only a window manager carries out (openbox runs on this display),
// and the product itself closing as a window manager asks it to.

#include "shell_fixture.hpp"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace veyra::e2e {
namespace {

namespace re = runtime::run_event;

using State = std::vector<std::string>;
using Dispatcher = runtime::NativeWindowDispatcher;

bool has(const State& state, const char* atom) { return std::ranges::find(state, atom) != state.end(); }

// One request to the window and the _NET_WM_STATE it must lead to.
struct Step {
  // The returned value only tells whether the request was accepted; the effect is left to reached,
  // since the window manager acts later.
  std::function<std::expected<void, runtime::Error>(const Dispatcher&)> act;
  std::function<bool(const State&)> reached;
};

// Runs the steps as a chain: a change of _NET_WM_STATE wakes the watch, which confirms the current
// step and only then issues the next one.
TEST_F(ShellTest, MaximizeFullscreenAlwaysOnTopAndMinimizeReachTheWindowManager) {
  // Order matters: a check such as "not FULLSCREEN" also holds on a fresh window, so each undo
  // directly follows the request whose state has been seen.
  const std::vector<Step> steps = {
      {[](const Dispatcher& d) { return d.maximize(); },
       [](const State& s) { return has(s, "_NET_WM_STATE_MAXIMIZED_VERT") && has(s, "_NET_WM_STATE_MAXIMIZED_HORZ"); }},
      {[](const Dispatcher& d) { return d.unmaximize(); },
       [](const State& s) { return !has(s, "_NET_WM_STATE_MAXIMIZED_VERT"); }},
      {[](const Dispatcher& d) { return d.set_always_on_top(true); }, [](const State& s) { return has(s, "_NET_WM_STATE_ABOVE"); }},
      {[](const Dispatcher& d) { return d.set_always_on_top(false); }, [](const State& s) { return !has(s, "_NET_WM_STATE_ABOVE"); }},
      {[](const Dispatcher& d) { return d.set_fullscreen(true); }, [](const State& s) { return has(s, "_NET_WM_STATE_FULLSCREEN"); }},
      {[](const Dispatcher& d) { return d.set_fullscreen(false); }, [](const State& s) { return !has(s, "_NET_WM_STATE_FULLSCREEN"); }},
      {[](const Dispatcher& d) { return d.minimize(); }, [](const State& s) { return has(s, "_NET_WM_STATE_HIDDEN"); }},
  };
  XProbe x;
  std::optional<runtime::DetachedWindow> window;
  // Index of the step whose request is already out and whose state is awaited.
  std::size_t step = 0;
  const int status = run([&](runtime::RunEvent& event) {
    if (!std::holds_alternative<re::Ready>(event)) return;
    config::WindowConfig config;
    config.label = "managed";
    config.width = 400;
    config.height = 300;
    window = create_window(config);
    const XWindow w = xid(window->id);
    // The watch outlives this handler call, so w is copied while the test's own locals are taken
    // by reference.
    x.watch_property(w, "_NET_WM_STATE", [&, w] {
      if (!steps[step].reached(x.net_wm_state(w))) return false;
      // After the seventh step this becomes 7, the size of the list, and the exit keeps steps[7]
      // from being read.
      if (++step == steps.size()) {
        exit(0);
        return true;
      }
      // EXPECT, because ASSERT returns no value and this callback must return a bool.
      EXPECT_TRUE(steps[step].act(window->dispatcher).has_value());
      return false;
    });
    // Sent after the watch is in place, so that the first change cannot slip by.
    ASSERT_TRUE(steps[0].act(window->dispatcher).has_value());
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(step, steps.size()) << "stopped before step " << step;
}

}  // namespace
}  // namespace veyra::e2e
