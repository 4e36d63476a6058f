/*
 * Exercises how work reaches the main thread: run in place when the caller is already there,
 * queued for the loop when it comes from a worker. Most tests queue tasks, let a last task or a
 * worker ask the loop to exit, call run() and then compare what was recorded. Workers are joined
 * before their results are read, which also makes their writes visible to the test thread. The
 * failure cases cover a reply that is dropped, a request left in the queue at exit, and sends
 * after the loop has ended.
 */
#include "runtime_fixture.hpp"

#include <latch>
#include <thread>

namespace veyra::runtime {
namespace {

using testing::RuntimeTest;

// Two senders may interleave freely, so each fills a vector of its own and order is checked per
// sender, not across them.
TEST_F(RuntimeTest, MessagesFromOtherThreadsAreHandledInTheOrderEachThreadSentThem) {
  constexpr int kPerThread = 500;
  std::vector<int> seen_a, seen_b;  // touched on the main thread only
  auto handle = runtime.handle();
  // Counts one for each sender; the closer thread passes it once both have queued their last
  // message.
  std::latch sent(2);
  auto sender = [&](std::vector<int>& seen) {
    // The handle is copied into the thread, while seen refers to the vector in the test body,
    // which outlives the threads because they are joined before the test returns.
    return std::thread([&, handle] {
      for (int i = 0; i < kPerThread; ++i) {
        ASSERT_TRUE(handle.run_on_main_thread([&seen, i] { seen.push_back(i); }));
      }
      sent.count_down();
    });
  };
  std::vector<std::thread> senders;
  // Starting the senders from a queued task means their messages arrive while the loop is already
  // turning, not in a batch before it.
  ASSERT_TRUE(runtime.context().post(message::Task{[&] {
    senders.push_back(sender(seen_a));
    senders.push_back(sender(seen_b));
  }}));
  // A worker that waits for both senders, then asks the loop to end behind them.
  std::thread closer([&, handle] {
    sent.wait();
    // By now 1000 pushes are queued, and the exit goes in behind them. Asking earlier could end
    // the loop with pushes still waiting, and the vectors would come up short.
    ASSERT_TRUE(handle.run_on_main_thread([&] { facility.loop().exit(0); }));
  });
  EXPECT_EQ(run(), 0);
  closer.join();
  for (auto& thread : senders) thread.join();

  std::vector<int> expected(kPerThread);
  for (int i = 0; i < kPerThread; ++i) expected[i] = i;
  EXPECT_EQ(seen_a, expected);
  EXPECT_EQ(seen_b, expected);
  EXPECT_EQ(events.front(), "Ready");
  EXPECT_EQ(events.back(), "Exit");
}

// On the main thread, waiting for the loop would block the very thread that turns it, so these
// calls must take effect before they return.
TEST_F(RuntimeTest, TheMainThreadIsAnsweredAtOnceWithoutTheLoopTurning) {
  facility.set_cursor_position(PhysicalPosition<double>{12, 34});
  auto handle = runtime.handle();

  bool ran = false;
  ASSERT_TRUE(handle.run_on_main_thread([&] { ran = true; }));
  EXPECT_TRUE(ran);

  auto position = handle.cursor_position();
  ASSERT_TRUE(position.has_value());
  EXPECT_EQ(*position, (PhysicalPosition<double>{12, 34}));

  ASSERT_TRUE(handle.hide());
  EXPECT_TRUE(facility.application_hidden());
  // Zero turns and an empty queue show that the calls above ran in place and left nothing for
  // later.
  EXPECT_EQ(facility.loop().turns(), 0u);
  EXPECT_EQ(facility.loop().pending(), 0u);
}

TEST_F(RuntimeTest, AWorkerRequestIsAnsweredByTheLoop) {
  facility.set_cursor_position(PhysicalPosition<double>{5, 6});
  // Starts out as an unrelated error, so the has_value() check passes only if the worker stored a
  // real answer.
  std::expected<PhysicalPosition<double>, Error> answer = std::unexpected(Error(ErrorKind::WindowNotFound));
  std::thread worker;
  ASSERT_TRUE(runtime.context().post(message::Task{[&] {
    worker = std::thread([&, handle = runtime.handle()] {
      answer = handle.cursor_position();
      // Sent after the answer has been stored, so the loop keeps turning for as long as the
      // request needs it.
      ASSERT_TRUE(handle.run_on_main_thread([&] { facility.loop().exit(0); }));
    });
  }}));
  EXPECT_EQ(run(), 0);
  worker.join();
  ASSERT_TRUE(answer.has_value());
  EXPECT_EQ(*answer, (PhysicalPosition<double>{5, 6}));
}

TEST_F(RuntimeTest, CursorPositionThatCannotBeReadIsAnError) {
  // An empty position stands for a platform that cannot tell where the cursor is; the runtime
  // turns it into an error instead of a made-up point.
  facility.set_cursor_position(std::nullopt);
  auto position = runtime.handle().cursor_position();
  ASSERT_FALSE(position.has_value());
  EXPECT_EQ(position.error().text(), "failed to get cursor position");
}

TEST_F(RuntimeTest, ARequestWhoseAnswerIsDroppedFailsToReceive) {
  // Preset to a value, so the error checked at the end must come from the request.
  std::expected<int, Error> answer = 0;
  std::thread worker;
  ASSERT_TRUE(runtime.context().post(message::Task{[&] {
    worker = std::thread([&, context = runtime.context()] {
      // The task owns the reply sender and does nothing with it. Destroying the task drops the
      // sender, which wakes the waiting worker with nothing, and request() reports that as a
      // failure to receive.
      answer = context.request<int>([](ReplySender<int> reply) {
        return message::Task{[reply = std::move(reply)] {}};  // never answers
      });
      ASSERT_TRUE(context.send_user_message(message::Task{[&] { facility.loop().exit(0); }}));
    });
  }}));
  EXPECT_EQ(run(), 0);
  worker.join();
  ASSERT_FALSE(answer.has_value());
  EXPECT_EQ(answer.error().text(), "failed to receive message from webview");
}

TEST_F(RuntimeTest, ARequestStillQueuedWhenTheLoopEndsFailsInsteadOfHanging) {
  // The exit is queued before the worker exists, so the worker's task is bound to land behind it
  // and is not run.
  exit_after_queued_work();
  std::latch queued(1);
  std::optional<int> answer = 7;
  std::thread worker([&, context = runtime.context()] {
    auto [reply, receiver] = reply_channel<int>();
    // The send itself succeeds, because the loop has not ended yet. The reply is lost later, when
    // the unrun task is destroyed together with the sender it owns.
    auto sent = context.send_user_message(message::Task{[reply = std::move(reply)]() mutable { reply.send(1); }});
    // Counted down before the check: a failed ASSERT returns from the lambda, and the main thread
    // would then wait on the latch for ever.
    queued.count_down();
    ASSERT_TRUE(sent.has_value());
    answer = receiver.recv();
  });
  // Without this wait the loop could end before the worker has sent anything, and the test would
  // see a failed send instead of a request left in the queue.
  queued.wait();
  EXPECT_EQ(run(), 0);
  worker.join();
  EXPECT_EQ(answer, std::nullopt);
}

TEST_F(RuntimeTest, AfterTheLoopHasEndedEverySendFails) {
  exit_after_queued_work();
  ASSERT_EQ(run(), 0);
  auto handle = runtime.handle();

  // A worker is needed here, since the main thread has such calls run in place and would not go
  // through the queue.
  std::thread worker([&] {
    auto shown = handle.show();
    ASSERT_FALSE(shown.has_value());
    EXPECT_EQ(shown.error().text(), "failed to send message to the webview");
    auto request = handle.context().request<int>([](ReplySender<int> reply) {
      return message::Task{[reply = std::move(reply)]() mutable { reply.send(1); }};
    });
    ASSERT_FALSE(request.has_value());
    EXPECT_EQ(request.error().text(), "failed to send message to the webview");
  });
  worker.join();

  // Queued sends fail on the main thread too.
  auto posted = runtime.context().post(message::Window{0, window_message::Close{}});
  ASSERT_FALSE(posted.has_value());
  EXPECT_EQ(posted.error().text(), "failed to send message to the webview");

  // The proxy reports the same condition under a different kind, EventLoopClosed, so callers
  // cannot match on one text for both.
  auto proxied = handle.create_proxy().send_event(MenuEvent{"1"});
  ASSERT_FALSE(proxied.has_value());
  EXPECT_EQ(proxied.error().text(), "the event loop has been closed");
}

TEST_F(RuntimeTest, UserEventsFromTheProxyReachTheCallback) {
  std::vector<MenuEvent> menu_events;
  on_event = [&](RunEvent& event) {
    if (auto* user = std::get_if<run_event::UserEvent>(&event)) {
      menu_events.push_back(std::get<MenuEvent>(user->event));
    }
  };
  auto proxy = runtime.handle().create_proxy();
  // Queued before the loop starts, yet the list below has Ready first: the loop announces itself
  // before it handles waiting work.
  ASSERT_TRUE(proxy.send_event(MenuEvent{"7"}));
  exit_after_queued_work();
  ASSERT_EQ(run(), 0);
  EXPECT_EQ(menu_events, (std::vector<MenuEvent>{{"7"}}));
  EXPECT_EQ(events, (std::vector<std::string>{"Ready", "UserEvent", "Exit"}));
}

// The counters are independent: two window ids have been taken when the first web view id is asked
// for, and that one is still 0.
TEST_F(RuntimeTest, IdsStartAtZeroAndKeepIncreasing) {
  auto& context = runtime.context();
  EXPECT_EQ(context.next_window_id().next(), 0u);
  EXPECT_EQ(context.next_window_id().next(), 1u);
  EXPECT_EQ(context.next_webview_id().next(), 0u);
  EXPECT_EQ(context.next_window_event_id().next(), 0u);
  EXPECT_EQ(context.next_webview_event_id().next(), 0u);
  EXPECT_TRUE(context.webview_runtime_installed());
}

// Uses a facility of its own because the engine version has to be set before the runtime is
// created, and the fixture creates its runtime while it is being constructed.
TEST(RuntimeCreation, AMissingWebviewEngineIsRecorded) {
  facility::memory::MemoryFacility facility;
  facility.set_webview_version(std::nullopt);
  auto runtime = NativeRuntime::create(facility);
  ASSERT_TRUE(runtime.has_value());
  EXPECT_FALSE(runtime->context().webview_runtime_installed());
}

TEST_F(RuntimeTest, DataStoresAreListedAndRemovedThroughTheLoop) {
  const facility::DataStoreId a{1}, b{2};
  facility.data_stores() = {a, b};
  auto handle = runtime.handle();
  std::vector<facility::DataStoreId> listed;
  std::vector<std::string> removals;
  ASSERT_TRUE(handle.fetch_data_store_identifiers([&](std::vector<facility::DataStoreId> ids) { listed = ids; }));
  ASSERT_TRUE(handle.remove_data_store(a, [&](std::expected<void, Error> r) {
    removals.push_back(r ? "ok" : r.error().text());
  }));
  // The same store a second time: the first call has removed it, so this one reports an error
  // through its callback, while the call itself still succeeds.
  ASSERT_TRUE(handle.remove_data_store(a, [&](std::expected<void, Error> r) {
    removals.push_back(r ? "ok" : r.error().text());
  }));
  exit_after_queued_work();
  ASSERT_EQ(run(), 0);
  // Holds both stores because the list was asked for ahead of the removals.
  EXPECT_EQ(listed, (std::vector<facility::DataStoreId>{a, b}));
  EXPECT_EQ(removals, (std::vector<std::string>{"ok", "failed to remove data store"}));
}

}  // namespace
}  // namespace veyra::runtime
