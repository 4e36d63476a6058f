/*
 * Drives window and webview dispatchers through the runtime fixture, then checks both their
 * answers and the state of the in-memory native windows behind them. Calls made on the test thread
 * before `run()` can answer without the loop, while tasks posted to the context do their work once
 * `run()` turns it. What happens inside the loop comes back through `on_event`, the recorded
 * `events` and listeners, which write to locals that are checked after `run()` returns. Each test
 * that runs the loop therefore needs a way out of it: an exit call, or the closing of its last
 * window. Two tests add a worker thread to cover calls from outside the main thread.
 */
#include "runtime_fixture.hpp"

#include <atomic>
#include <chrono>
#include <thread>

namespace veyra::runtime {
namespace {

using testing::RuntimeTest;

// The third window is created by a task posted after the destroy, so its id is taken while the
// loop runs and the first window has been told to go. It gets 2, not the freed 0. The task must
// end the loop itself, because "b" and "c" are still open.
TEST_F(RuntimeTest, WindowIdsStartAtZeroAndAreNeverReused) {
  auto first = create_window({.label = "a"});
  auto second = create_window({.label = "b"});
  EXPECT_EQ(first.id, 0u);
  EXPECT_EQ(second.id, 1u);
  ASSERT_TRUE(first.dispatcher.destroy());
  ASSERT_TRUE(runtime.context().post(message::Task{[&] {
    EXPECT_EQ(create_window({.label = "c"}).id, 2u);
    facility.loop().exit(0);
  }}));
  EXPECT_EQ(run(), 0);
}

TEST_F(RuntimeTest, GettersAndSettersReachTheNativeWindow) {
  auto window = create_window({.label = "main", .width = 1280, .height = 820, .title = "Tovenmark Dev"}).dispatcher;
  EXPECT_EQ(window.title().value(), "Tovenmark Dev");
  // The fixture's display has scale 2, so physical values below are twice the points.
  EXPECT_EQ(window.scale_factor().value(), 2);
  ASSERT_TRUE(window.set_title("Renamed"));
  ASSERT_TRUE(window.set_resizable(false));
  ASSERT_TRUE(window.maximize());
  // The size is set after `maximize()`, and the window still reports itself as maximized below.
  ASSERT_TRUE(window.set_size(PhysicalSize<std::uint32_t>{1000, 600}));
  ASSERT_TRUE(window.set_theme(config::Theme::Dark));
  EXPECT_EQ(window.title().value(), "Renamed");
  EXPECT_FALSE(window.is_resizable().value());
  EXPECT_TRUE(window.is_maximized().value());
  EXPECT_EQ(window.inner_size().value(), (PhysicalSize<std::uint32_t>{1000, 600}));
  // The outer height adds the title bar: 28 points at scale 2 is 56 pixels, and 600 + 56 = 656.
  // The width gains nothing.
  EXPECT_EQ(window.outer_size().value(), (PhysicalSize<std::uint32_t>{1000, 656}));
  EXPECT_EQ(window.theme().value(), config::Theme::Dark);
  EXPECT_TRUE(window.is_focused().value());
  // The 25-point menu bar takes 50 pixels from the top of the 1964-pixel display, which leaves
  // 1914.
  EXPECT_EQ(window.current_monitor().value()->work_area, (WorkArea{{0, 50}, {3024, 1914}}));
  EXPECT_EQ(window.available_monitors().value().size(), 1u);
  EXPECT_EQ(window.monitor_from_point(100, 100).value()->name, "Built-in Retina Display");
  // A point on no monitor is a successful answer that holds nothing, not an error.
  EXPECT_EQ(window.monitor_from_point(-1, 0).value(), std::nullopt);
  // Limits left out here must stay unset instead of becoming 0, as the check of `min_height`
  // shows.
  ASSERT_TRUE(window.set_size_constraints({.min_width = 720, .max_height = 900}));
  const auto& attributes = facility.window(native_window(window.id()))->attributes;
  EXPECT_EQ(attributes.min_width, 720);
  EXPECT_EQ(attributes.min_height, std::nullopt);
  EXPECT_EQ(attributes.max_height, 900);
  // Nothing of this needed the loop to turn.
  EXPECT_EQ(facility.loop().turns(), 0u);
}

// A window is disabled by attaching a sheet to its native window, so `is_enabled()` turns false
// while the sheet is there and true again once enabling has ended it.
TEST_F(RuntimeTest, SetEnabledAttachesAndEndsASheet) {
  auto window = create_window({.label = "main"}).dispatcher;
  EXPECT_TRUE(window.is_enabled().value());
  ASSERT_TRUE(window.set_enabled(false));
  EXPECT_TRUE(facility.window(native_window(window.id()))->sheet);
  EXPECT_FALSE(window.is_enabled().value());
  ASSERT_TRUE(window.set_enabled(true));
  EXPECT_TRUE(window.is_enabled().value());
}

TEST_F(RuntimeTest, BadgeCountsAreShownAsDecimalText) {
  auto window = create_window({.label = "main"}).dispatcher;
  const auto native = native_window(window.id());
  // Zero is a count like the others and is shown as "0"; an absent count is what removes the
  // badge. It comes last, so that it has the "42" before it to clear.
  const std::pair<std::optional<std::int64_t>, std::optional<std::string>> cases[] = {
      {-5, "-5"}, {0, "0"}, {42, "42"}, {std::nullopt, std::nullopt}};
  for (const auto& [count, label] : cases) {
    ASSERT_TRUE(window.set_badge_count(count));
    EXPECT_EQ(facility.window(native)->badge_label, label);
  }
}

// Asks at two moments after a close: in the task queued right behind it, and while the Destroyed
// event is being delivered. Both must give an error instead of a stale value or an endless wait.
// The loop needs no exit call, since closing its one window ends it with 0.
TEST_F(RuntimeTest, AGetterOnAClosedWindowFailsToReceive) {
  auto window = create_window({.label = "main"}).dispatcher;
  ASSERT_TRUE(window.close());
  // Both results start out as successes, so the checks at the end also fail if the task or the
  // callback never ran.
  std::expected<std::string, Error> title_while_closing = "unset";
  std::expected<bool, Error> visible_after_destroy = true;
  on_event = [&](RunEvent& event) {
    auto* e = std::get_if<run_event::WindowEvent>(&event);
    if (e == nullptr) return;
    if (std::holds_alternative<window_event::Destroyed>(e->event)) {
      visible_after_destroy = window.is_visible();
    }
  };
  // Right after the close: the record stays, its native window is gone.
  ASSERT_TRUE(runtime.context().post(message::Task{[&] { title_while_closing = window.title(); }}));
  EXPECT_EQ(run(), 0);
  ASSERT_FALSE(title_while_closing.has_value());
  EXPECT_EQ(title_while_closing.error().text(), "failed to receive message from webview");
  ASSERT_FALSE(visible_after_destroy.has_value());
  EXPECT_EQ(visible_after_destroy.error().text(), "failed to receive message from webview");
}

// Once the loop has ended nothing can take a message, so setters and getters alike report a failed
// send. That differs from a closed window in a live loop, where the message is taken but no answer
// comes back.
TEST_F(RuntimeTest, AfterTheLoopEndsWindowAndWebviewOperationsFailToSend) {
  auto window = create_window({.label = "main"}, "https://example.com/");
  exit_after_queued_work();
  ASSERT_EQ(run(), 0);
  std::thread worker([&] {
    // The braced list makes all five calls, in order, before the first result is checked.
    for (auto result : {window.dispatcher.set_title("x"), window.dispatcher.close(), window.dispatcher.destroy(),
                        window.webview->webview.dispatcher.eval_script("1"),
                        window.webview->webview.dispatcher.set_zoom(2)}) {
      // A failed ASSERT returns from this lambda alone, so the worker still ends and the join
      // below is reached.
      ASSERT_FALSE(result.has_value());
      EXPECT_EQ(result.error().text(), "failed to send message to the webview");
    }
    auto title = window.dispatcher.title();
    ASSERT_FALSE(title.has_value());
    EXPECT_EQ(title.error().text(), "failed to send message to the webview");
    auto size = window.webview->webview.dispatcher.size();
    ASSERT_FALSE(size.has_value());
    EXPECT_EQ(size.error().text(), "failed to send message to the webview");
  });
  worker.join();
}

// The main thread stays busy in a task while the worker waits for `size()`, and then uses the same
// webview itself. If the waiting worker held a lock that `eval_script` needs, neither thread could
// go on and the test would hang.
TEST_F(RuntimeTest, AWorkerWaitingForAWebviewAnswerHoldsNoLockTheMainThreadNeeds) {
  auto window = create_window({.label = "main"}, "https://example.com/");
  auto webview = window.webview->webview.dispatcher;
  // Both results start as errors, so a success at the end proves that the calls were made.
  std::expected<PhysicalSize<std::uint32_t>, Error> size = std::unexpected(Error(ErrorKind::FailedToReceiveMessage));
  std::expected<void, Error> evaluated = std::unexpected(Error(ErrorKind::FailedToSendMessage));
  // The thread object outlives the task because the task can't join it: the worker waits for an
  // answer that the main thread can give only after the task has returned.
  std::thread worker;
  ASSERT_TRUE(runtime.context().post(message::Task{[&] {
    // This flag lives on the task's stack although the worker writes to it. That holds because the
    // task doesn't return before it has seen the write, and the worker doesn't touch the flag
    // again.
    std::atomic<bool> asking = false;
    worker = std::thread([&, context = runtime.context()] {
      asking = true;
      // Blocks until the task has returned and the loop answers. The exit is posted after that, so
      // the loop can't end before the answer is there.
      size = webview.size();
      (void)context.post(message::Task{[this] { facility.loop().exit(0); }});
    });
    while (!asking) std::this_thread::yield();
    // Let the worker reach its wait for the answer, which only this thread can give.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    evaluated = webview.eval_script("1");
  }}));
  EXPECT_EQ(run(), 0);
  // The join comes before `size` is read, since the worker writes it.
  worker.join();
  EXPECT_TRUE(evaluated.has_value());
  ASSERT_TRUE(size.has_value()) << size.error().text();
  EXPECT_GT(size->width, 0u);
}

// Closes two windows, one of which has a listener that prevents it. Each gets its CloseRequested,
// but just the other one goes on to Destroyed.
TEST_F(RuntimeTest, CloseHandshakeWithAndWithoutPrevention) {
  auto kept = create_window({.label = "kept"}).dispatcher;
  auto closed = create_window({.label = "closed"}).dispatcher;
  std::vector<std::string> kept_heard;
  kept.on_window_event([&](const WindowEvent& event) {
    if (auto* close = std::get_if<window_event::CloseRequested>(&event)) {
      kept_heard.push_back("CloseRequested");
      // Sending true prevents the close; a window where nobody sends anything is closed.
      close->signal.send(true);
    }
  });
  ASSERT_TRUE(kept.close());
  ASSERT_TRUE(closed.close());
  on_event = [&](RunEvent& event) {
    auto* e = std::get_if<run_event::WindowEvent>(&event);
    // The kept window would hold the loop open, so the exit is tied to the end of the other one.
    if (e != nullptr && std::holds_alternative<window_event::Destroyed>(e->event)) facility.loop().exit(0);
  };
  // Drops what was recorded while the windows were being created.
  events.clear();
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(kept_heard, (std::vector<std::string>{"CloseRequested"}));
  // Focus changes aren't part of the handshake, so they are taken out before the exact comparison.
  std::erase_if(events, [](const std::string& e) { return e.ends_with("Focused)"); });
  EXPECT_EQ(events, (std::vector<std::string>{"Ready", "WindowEvent(kept, CloseRequested)",
                                              "WindowEvent(closed, CloseRequested)", "WindowEvent(closed, Destroyed)",
                                              "Exit"}));
  // The prevented window still has its record after the loop has ended.
  EXPECT_EQ(runtime.context().main_thread().windows().size(), 1u);
}

TEST_F(RuntimeTest, NativeEventsReachTheCallbackThenTheListeners) {
  auto window = create_window({.label = "main", .width = 400, .height = 300}).dispatcher;
  const auto native = native_window(window.id());
  std::vector<std::string> order;
  on_event = [&](RunEvent& event) {
    // Records the position of the event's type in the variant: 0 for the resize and 7 for the
    // theme change.
    if (auto* e = std::get_if<run_event::WindowEvent>(&event)) order.push_back("callback " + std::to_string(e->event.index()));
  };
  window.on_window_event([&](const WindowEvent& event) {
    order.push_back("listener " + std::to_string(event.index()));
    if (auto* resized = std::get_if<window_event::Resized>(&event)) {
      EXPECT_EQ(resized->size, (PhysicalSize<std::uint32_t>{1000, 500}));
    }
    if (auto* theme = std::get_if<window_event::ThemeChanged>(&event)) {
      EXPECT_EQ(theme->theme, config::Theme::Dark);
    }
  });
  ASSERT_TRUE(runtime.context().post(message::Task{[&] {
    // Forgets events from before the user's actions, so that the final list holds these two alone.
    order.clear();
    // The size is in points: 500 × 250 at scale 2 reaches the listener as 1000 × 500 physical.
    facility.resize(native, {500, 250});
    facility.change_system_theme(config::Theme::Dark);
    exit_after_queued_work();
  }}));
  // The listener is added through the queue, before the user acts.
  ASSERT_EQ(run(), 0);
  EXPECT_EQ(order, (std::vector<std::string>{"callback 0", "listener 0", "callback 7", "listener 7"}));
}

// One ThemeChanged per window whose theme a change changes: the desktop's
// style and the application's theme reach windows without a theme of their
// own; the application's wins over the desktop's; a window's own theme wins
// over both. The GTK facility behaves alike (its end-to-end test).
TEST_F(RuntimeTest, ThemeChangesReachOnlyTheWindowsWhoseThemeChanged) {
  auto follower = create_window({.label = "follower", .width = 400, .height = 300}).dispatcher;
  auto own = create_window({.label = "own", .width = 400, .height = 300, .theme = config::Theme::Light}).dispatcher;
  std::vector<std::string> heard;
  const std::pair<NativeWindowDispatcher*, std::string> windows[] = {{&follower, "follower"}, {&own, "own"}};
  for (const auto& [window, label] : windows) {
    window->on_window_event([&heard, label](const WindowEvent& event) {
      if (const auto* theme = std::get_if<window_event::ThemeChanged>(&event)) {
        heard.push_back(label + (theme->theme == config::Theme::Dark ? " dark" : " light"));
      }
    });
  }
  ASSERT_TRUE(runtime.context().post(message::Task{[&] {
    facility.change_system_theme(config::Theme::Dark);
    facility.change_system_theme(config::Theme::Dark);  // no change
    facility.set_application_theme(config::Theme::Light);
    facility.change_system_theme(config::Theme::Light);  // the application's theme wins
    facility.change_system_theme(config::Theme::Dark);
    facility.set_application_theme(std::nullopt);
    exit_after_queued_work();
  }}));
  ASSERT_EQ(run(), 0);
  // The first Dark is heard and its repetition isn't. The application's Light is heard next and
  // hides both desktop changes that follow. Clearing it uncovers the desktop's Dark, which is the
  // third entry. The window with its own Light theme hears nothing.
  EXPECT_EQ(heard, (std::vector<std::string>{"follower dark", "follower light", "follower dark"}));
}

TEST_F(RuntimeTest, ListenerIdsComeFromTheirOwnCounters) {
  auto window = create_window({.label = "main"}, "https://example.com/");
  EXPECT_EQ(window.dispatcher.on_window_event([](const WindowEvent&) {}), 0u);
  EXPECT_EQ(window.dispatcher.on_window_event([](const WindowEvent&) {}), 1u);
  // The webview starts at 0 although its window has already given out 0 and 1.
  EXPECT_EQ(window.webview->webview.dispatcher.on_webview_event([](const WebviewEvent&) {}), 0u);
}

TEST(WindowIcon, RgbaThatDoesNotMakeTheSizeIsAnInvalidIcon) {
  WindowBuilderWrapper builder;
  // Four bytes make a pixel, so 2 × 3 pixels need 24 bytes.
  EXPECT_TRUE(builder.icon(std::vector<std::uint8_t>(2 * 3 * 4), 2, 3));
  EXPECT_EQ(builder.attributes.icon->width, 2u);
  // Seven bytes are neither a multiple of 4 nor the 8 that 1 × 2 pixels need; the divisibility
  // error is the one reported.
  auto odd = builder.icon(std::vector<std::uint8_t>(7), 1, 2);
  ASSERT_FALSE(odd.has_value());
  EXPECT_EQ(odd.error().text(),
            "invalid icon: The length of the `rgba` argument (7) isn't divisible by 4, making it impossible to "
            "interpret as 32bpp RGBA pixels.");
  // Eight bytes are whole pixels, but 2 of them where 2 × 2 needs 4.
  auto small = builder.icon(std::vector<std::uint8_t>(8), 2, 2);
  ASSERT_FALSE(small.has_value());
  EXPECT_EQ(small.error().text(),
            "invalid icon: The specified dimensions (2x2) don't match the number of pixels supplied by the "
            "`rgba` argument (2). For those dimensions, the expected pixel count is 4.");
}

// A hyphen, slash, colon and underscore may stand beside letters and digits, while a space is
// refused. The refusal comes from `create` itself, before there is a window.
TEST(WindowLabel, OnlyTheLabelCharactersAreAccepted) {
  EXPECT_TRUE(PendingWindow::create({}, "main-1/a:b_c").has_value());
  auto bad = PendingWindow::create({}, "main window");
  ASSERT_FALSE(bad.has_value());
  EXPECT_EQ(bad.error().kind(), ErrorKind::InvalidWindowLabel);
}

}  // namespace
}  // namespace veyra::runtime
