/*
 * Follows a window from a close or destroy request to the end of the loop. The recorded event
 * names are the evidence: a close asks first, the window is then destroyed, and losing the last
 * window raises an exit request before the loop exits. Callbacks and listeners can answer through
 * the signal inside an event, which keeps the window open or the loop running.
 */
#include "runtime_fixture.hpp"

namespace veyra::runtime {
namespace {

using testing::RuntimeTest;

TEST_F(RuntimeTest, ClosingTheOnlyWindowEndsTheLoopWithStatusZero) {
  const auto native = open_window("main");
  ASSERT_TRUE(runtime.handle().run_on_main_thread([] {}));
  ASSERT_TRUE(runtime.context().post(message::Task{[&] { facility.press_close_button(native); }}));

  EXPECT_EQ(run(), 0);
  EXPECT_EQ(events, (std::vector<std::string>{"Ready", "WindowEvent(main, CloseRequested)",
                                              "WindowEvent(main, Destroyed)", "ExitRequested", "Exit"}));
  EXPECT_FALSE(facility.window_alive(native));
  EXPECT_TRUE(runtime.context().main_thread().windows().empty());
}

TEST_F(RuntimeTest, APreventedExitRequestKeepsTheLoopRunningWithNoWindow) {
  const auto native = open_window("main");
  on_event = [](RunEvent& event) {
    if (auto* request = std::get_if<run_event::ExitRequested>(&event)) {
      EXPECT_EQ(request->code, std::nullopt);
      // Answered inside the callback, which is when the loop looks for an objection. The code is
      // empty because the request comes from the last window closing, not from an exit with a
      // status.
      request->signal.send(ExitRequestedEventAction::Prevent);
    }
  };
  ASSERT_TRUE(runtime.context().post(message::Task{[&] { facility.press_close_button(native); }}));
  // With the exit prevented nothing would end the loop, so it is told to return kIdle once its
  // queue is empty.
  facility.loop().set_return_when_idle(true);

  EXPECT_EQ(run(), facility::memory::MemoryEventLoop::kIdle);
  EXPECT_FALSE(facility.loop().ended());
  EXPECT_TRUE(runtime.context().main_thread().windows().empty());
  EXPECT_EQ(events.back(), "ExitRequested");

  // Still alive: work is still accepted and handled.
  bool handled = false;
  ASSERT_TRUE(runtime.context().post(message::Task{[&] { handled = true; }}));
  // Back to normal, so the second run() can return 0 only through the queued exit.
  facility.loop().set_return_when_idle(false);
  exit_after_queued_work();
  EXPECT_EQ(run(), 0);
  EXPECT_TRUE(handled);
}

TEST_F(RuntimeTest, AListenerThatKeepsTheWindowOpenStopsTheClose) {
  const auto native = open_window("main");
  auto& wrapper = runtime.context().main_thread().windows().begin()->second;
  // Sending true means keep the window open. The listener is put straight into the window's own
  // store, so it hears the event without the run callback.
  wrapper.window_event_listeners->insert(0, [](const WindowEvent& event) {
    if (auto* close = std::get_if<window_event::CloseRequested>(&event)) close->signal.send(true);
  });
  ASSERT_TRUE(runtime.context().post(message::Window{0, window_message::Close{}}));
  exit_after_queued_work();

  EXPECT_EQ(run(), 0);
  // No ExitRequested appears: the exit is a direct call on the loop, and the window that stayed
  // open was not the last one to go.
  EXPECT_EQ(events, (std::vector<std::string>{"Ready", "WindowEvent(main, CloseRequested)", "Exit"}));
  EXPECT_TRUE(facility.window_alive(native));
  EXPECT_EQ(runtime.context().main_thread().windows().size(), 1u);
}

TEST_F(RuntimeTest, DestroyDropsTheWindowWithoutAsking) {
  const auto native = open_window("main");
  // Id 0 is the window just opened, as the fixture's counter starts there. Destroy skips the
  // question to the window, but losing the last window still raises ExitRequested.
  ASSERT_TRUE(runtime.context().post(message::Window{0, window_message::Destroy{}}));

  EXPECT_EQ(run(), 0);
  EXPECT_EQ(events, (std::vector<std::string>{"Ready", "WindowEvent(main, Destroyed)", "ExitRequested", "Exit"}));
  EXPECT_FALSE(facility.window_alive(native));
}

}  // namespace
}  // namespace veyra::runtime
