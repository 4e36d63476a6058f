// The listener registry: ids, host dispatch and its queue, page records.
#include "veyra/event/listeners.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <future>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace veyra::event {
namespace {

constexpr std::string_view kCloseRequested = "veyra://close-requested";

EmitArgs args(std::string event, std::string payload = "null") { return {std::move(event), std::move(payload)}; }

struct Recorder {
  std::mutex mutex;
  std::vector<std::string> seen;
  void add(std::string text) {
    std::lock_guard lock(mutex);
    seen.push_back(std::move(text));
  }
  std::vector<std::string> taken() {
    std::lock_guard lock(mutex);
    return seen;
  }
};

Handler recording(Recorder& recorder, std::string tag, EventTarget target = EventTarget::any()) {
  return Handler{std::move(target), [&recorder, tag = std::move(tag)](Event e) {
                   recorder.add(tag + ":" + std::to_string(e.id) + ":" + e.payload);
                 }};
}

TEST(ListenerIds, HostAndPageRegistrationsShareOneCounterFromZero) {
  Listeners listeners;
  Recorder recorder;
  EXPECT_EQ(listeners.next_id(), 0u);
  EXPECT_EQ(listeners.listen("a", recording(recorder, "h")), 1u);
  EXPECT_EQ(listeners.next_id(), 2u);
  // Clones share the counter and the registries.
  Listeners clone = listeners;
  EXPECT_EQ(clone.next_id(), 3u);
  clone.emit(args("a", "7"));
  EXPECT_EQ(recorder.taken(), std::vector<std::string>{"h:1:7"});
}

TEST(HostDispatch, HandlersMatchingTheFilterGetTheirIdAndACopyOfThePayload) {
  Listeners listeners;
  Recorder recorder;
  listeners.listen_with_id(10, "e", recording(recorder, "any"));
  listeners.listen_with_id(11, "e", recording(recorder, "app", EventTarget::app()));
  listeners.listen_with_id(12, "e", recording(recorder, "main", EventTarget::window("main")));
  listeners.listen_with_id(13, "other", recording(recorder, "other"));
  const TargetFilter to_app = [](const EventTarget& t) { return filter_target(EventTarget::app(), t); };
  listeners.emit_filter(args("e", R"({"a":1})"), &to_app);
  EXPECT_EQ(recorder.taken(), (std::vector<std::string>{R"(any:10:{"a":1})", R"(app:11:{"a":1})"}));

  // The same id registered again for a name replaces the handler; unlisten removes it everywhere.
  listeners.listen_with_id(10, "e", recording(recorder, "again"));
  listeners.unlisten(11);
  listeners.unlisten(999);  // unknown: nothing changes
  recorder.seen.clear();
  listeners.emit(args("e"));
  EXPECT_EQ(recorder.taken(), (std::vector<std::string>{"again:10:null", "main:12:null"}));
}

TEST(HostDispatch, CallsMadeFromAHandlerRunAfterItsDispatchInOrder) {
  Listeners listeners;
  Recorder recorder;
  listeners.listen_with_id(1, "first", Handler{EventTarget::any(), [&](Event) {
                                                 recorder.add("first");
                                                 listeners.emit(args("second"));
                                                 listeners.listen_with_id(2, "second", recording(recorder, "late"));
                                                 listeners.emit(args("second"));
                                                 recorder.add("first returns");
                                               }});
  listeners.listen_with_id(3, "second", recording(recorder, "second"));
  listeners.emit(args("first"));
  // The first queued emit runs before the queued listen, the second after it.
  EXPECT_EQ(recorder.taken(),
            (std::vector<std::string>{"first", "first returns", "second:3:null", "late:2:null", "second:3:null"}));
}

// The fault this guards against: a call queued because another thread held the
// registry ran only if a later dispatch happened to run a handler, so it could
// wait for ever after its caller was told it succeeded.
TEST(HostDispatch, CallsQueuedByAnotherThreadRunWhenTheHolderLetsGo) {
  Listeners listeners;
  Recorder recorder;
  std::promise<void> entered;
  std::promise<void> release;
  auto released = release.get_future().share();
  listeners.listen_with_id(1, "slow", Handler{EventTarget::any(), [&](Event) {
                                                entered.set_value();
                                                released.wait();
                                              }});
  std::thread holder([&] { listeners.emit(args("slow")); });
  entered.get_future().wait();

  // The registry is held by `holder`: each call returns at once, queued.
  listeners.listen_with_id(2, "quick", recording(recorder, "quick"));
  listeners.emit(args("quick", "1"));
  listeners.unlisten(2);
  listeners.emit(args("quick", "2"));
  EXPECT_TRUE(recorder.taken().empty());

  release.set_value();
  holder.join();
  EXPECT_EQ(recorder.taken(), std::vector<std::string>{"quick:2:1"});
}

TEST(HostDispatch, ManyThreadsEmittingAndListeningLoseNoCall) {
  Listeners listeners;
  std::atomic<int> delivered{0};
  listeners.listen_with_id(0, "tick", Handler{EventTarget::any(), [&](Event) { delivered.fetch_add(1); }});
  constexpr int kThreads = 4;
  constexpr int kEmits = 2000;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < kEmits; ++i) listeners.emit(args("tick"));
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(delivered.load(), kThreads * kEmits);
}

TEST(HostDispatch, AQueuedFilteredEmitKeepsItsFilter) {
  Listeners listeners;
  Recorder recorder;
  listeners.listen_with_id(1, "other", Handler{EventTarget::any(), [&](Event) {}});
  listeners.listen_with_id(2, "e", recording(recorder, "app", EventTarget::app()));
  listeners.listen_with_id(3, "e", recording(recorder, "main", EventTarget::window("main")));
  const TargetFilter to_main = [](const EventTarget& t) { return filter_target(EventTarget::window("main"), t); };
  listeners.listen_with_id(4, "trigger",
                           Handler{EventTarget::any(), [&](Event) { listeners.emit_filter(args("e"), &to_main); }});
  listeners.emit(args("trigger"));
  EXPECT_EQ(recorder.taken(), std::vector<std::string>{"main:3:null"});
}

TEST(PageRecords, DeliveriesListEveryWebviewWithARecordForTheEventEvenWithoutAMatch) {
  Listeners listeners;
  listeners.listen_js("e", "a", EventTarget::window("a"), 0, 0);
  listeners.listen_js("e", "a", EventTarget::any(), 3, 0);
  listeners.listen_js("e", "b", EventTarget::app(), 4, 0);
  listeners.listen_js("e", "b", EventTarget::app(), 4, 0);  // equal record: kept once
  listeners.listen_js("f", "c", EventTarget::any(), 5, 0);
  const TargetFilter to_window_a = [](const EventTarget& t) { return is_window_listener(t, "a"); };
  auto deliveries = listeners.page_deliveries("e", &to_window_a);
  ASSERT_EQ(deliveries.size(), 2u);
  EXPECT_EQ(deliveries[0].label, "a");
  EXPECT_EQ(deliveries[0].ids, (std::vector<EventId>{0, 3}));
  EXPECT_EQ(deliveries[1].label, "b");
  EXPECT_TRUE(deliveries[1].ids.empty());
  EXPECT_EQ(listeners.page_record_count(), 4u);

  listeners.unlisten_js("e", 3);
  listeners.unlisten_js("e", 4);
  listeners.unlisten_js("e", 77);  // unknown: nothing changes
  deliveries = listeners.page_deliveries("e", nullptr);
  ASSERT_EQ(deliveries.size(), 1u);
  EXPECT_EQ(deliveries[0].ids, std::vector<EventId>{0});
}

// The fault this guards against: records outlived the page that made them, so
// a page that listened for close-requested and then reloaded left its window
// impossible to close, and records piled up with every reload.
TEST(PageRecords, ACommittedDocumentDropsTheRecordsOfTheOldOneAndKeepsTheNewOnes) {
  Listeners listeners;
  listeners.main_frame_committed("main", 1);
  EXPECT_EQ(listeners.generation("main"), 1u);
  EXPECT_TRUE(listeners.listen_js("veyra://close-requested", "main", EventTarget::window("main"), 0, 1));
  listeners.listen_js("e", "other", EventTarget::any(), 1, listeners.generation("other"));

  listeners.main_frame_committed("main", 2);
  EXPECT_EQ(listeners.page_record_count(), 1u);  // only the other web view's
  EXPECT_TRUE(listeners.listen_js("veyra://close-requested", "main", EventTarget::window("main"), 3, 2));
  EXPECT_EQ(listeners.page_record_count(), 2u);

  // Reloading many times does not grow the records.
  for (DocumentGeneration generation = 3; generation < 103; ++generation) {
    listeners.main_frame_committed("main", generation);
    listeners.listen_js("e", "main", EventTarget::any(), listeners.next_id(), generation);
  }
  EXPECT_EQ(listeners.page_record_count(), 2u);
}

// A request is stamped with its document when it arrives, but the news of a
// commit waits in the loop's queue: the new document's listen may be recorded
// before that news, and an old document's listen after it. Document 1 is the
// old page, 2 the new one.
TEST(PageRecords, TheNewDocumentsListenSurvivesTheNewsOfItsCommitInEitherOrder) {
  struct Step {
    enum Kind : std::uint8_t { Commit, Listen } kind;
    DocumentGeneration generation;
    bool recorded = true;  // for a listen: whether it is taken
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
    std::vector<std::size_t> kept;  // the listens (by step index) left at the end
  };
  using S = Step;
  const Case cases[] = {
      {"the commit is heard before the new listen",
       {{S::Listen, 1}, {S::Commit, 2}, {S::Listen, 2}},
       {2}},
      {"the new listen comes before the news of its commit",
       {{S::Listen, 1}, {S::Listen, 2}, {S::Commit, 2}},
       {1}},
      {"a late listen of the old page after the new listen, before the commit news",
       {{S::Listen, 1}, {S::Listen, 2}, {S::Listen, 1, false}, {S::Commit, 2}},
       {1}},
      {"a late listen of the old page after the commit news",
       {{S::Listen, 1}, {S::Commit, 2}, {S::Listen, 1, false}, {S::Listen, 2}},
       {3}},
      {"a navigation without any listen leaves nothing", {{S::Listen, 1}, {S::Commit, 2}}, {}},
      {"the news of an older commit drops nothing",
       {{S::Commit, 2}, {S::Listen, 3}, {S::Commit, 2}, {S::Commit, 3}},
       {1}},
      {"two commits heard late drop the first page's listens, not the third's",
       {{S::Listen, 1}, {S::Listen, 3}, {S::Commit, 2}, {S::Listen, 2, false}, {S::Commit, 3}},
       {1}},
  };
  for (const auto& c : cases) {
    Listeners listeners;
    listeners.main_frame_committed("main", 1);
    for (std::size_t i = 0; i < c.steps.size(); ++i) {
      const auto& step = c.steps[i];
      if (step.kind == S::Commit) {
        listeners.main_frame_committed("main", step.generation);
        continue;
      }
      EXPECT_EQ(listeners.listen_js(kCloseRequested, "main", EventTarget::window("main"), static_cast<EventId>(i),
                                    step.generation),
                step.recorded)
          << c.name << ", step " << i;
    }
    std::vector<EventId> kept(c.kept.begin(), c.kept.end());
    const auto deliveries = listeners.page_deliveries(kCloseRequested, nullptr);
    EXPECT_EQ(deliveries.empty() ? std::vector<EventId>{} : deliveries.front().ids, kept) << c.name;
  }
}

TEST(PageRecords, AForgottenWebviewLosesItsRecordsAndRefusesLateOnes) {
  Listeners listeners;
  listeners.main_frame_committed("v", 1);
  listeners.listen_js("e", "v", EventTarget::any(), 0, 1);
  // Gone with documents up to 3, though only 1 was heard of.
  listeners.forget_webview("v", 3);
  EXPECT_EQ(listeners.page_record_count(), 0u);
  for (DocumentGeneration late : {1, 2, 3}) {
    EXPECT_FALSE(listeners.listen_js("e", "v", EventTarget::any(), 1, late)) << late;
  }
  listeners.main_frame_committed("v", 3);  // late news of the gone web view
  EXPECT_FALSE(listeners.listen_js("e", "v", EventTarget::any(), 1, 3));
  // A new web view under the label has newer documents, listening before or
  // after the news of its first commit.
  EXPECT_TRUE(listeners.listen_js("e", "v", EventTarget::any(), 2, 4));
  listeners.main_frame_committed("v", 5);
  EXPECT_TRUE(listeners.listen_js("e", "v", EventTarget::any(), 3, 5));
  EXPECT_EQ(listeners.page_record_count(), 1u);
  // A label never heard of is closed the same way.
  listeners.forget_webview("w", 7);
  EXPECT_FALSE(listeners.listen_js("e", "w", EventTarget::any(), 4, 6));
  EXPECT_TRUE(listeners.listen_js("e", "w", EventTarget::any(), 5, 8));
}

}  // namespace
}  // namespace veyra::event
