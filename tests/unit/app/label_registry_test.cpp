/*
 * Pins down who holds a label and when. A label is taken in one step with insert, or in two with
 * reserve and commit; once reserved it is refused to others, though lookups and removals find
 * nothing before the commit. Dropping the reservation or removing the handle frees it. One test
 * races both ways on threads, the others walk through the states on one thread.
 */
#include "veyra/app/label_registry.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <string>
#include <thread>
#include <vector>

namespace veyra {
namespace {

// Handles are plain numbers here: what matters is which creation got the label.
using Registry = LabelRegistry<int>;

TEST(LabelRegistry, OfConcurrentCreationsOfOneLabelExactlyOneGetsIt) {
  constexpr int kThreads = 8;
  for (int round = 0; round < 100; ++round) {
    Registry registry;
    std::atomic<int> reserved{0};
    std::atomic<int> inserted{0};
    std::latch start(kThreads);
    std::vector<std::thread> threads;
    for (int creator = 0; creator < kThreads; ++creator) {
      threads.emplace_back([&, creator] {
        // No thread goes on until all eight have arrived, so the attempts fall close together and
        // not in the order of creation.
        start.arrive_and_wait();
        // Half reserve, build, then commit; half insert at once if the label is free.
        if (creator % 2 == 0) {
          if (auto reservation = registry.reserve("main")) {
            ++reserved;
            std::this_thread::yield();  // the native object is built while the label is held
            std::move(*reservation).commit(creator);
          }
        } else if (registry.insert("main", creator)) {
          ++inserted;
        }
      });
    }
    for (auto& thread : threads) thread.join();
    // Both ways compete for the same label, so the sum must be one, whichever kind of creator won.
    ASSERT_EQ(reserved + inserted, 1) << "round " << round;
    ASSERT_EQ(registry.size(), 1u);
    ASSERT_TRUE(registry.get("main").has_value());
  }
}

TEST(LabelRegistry, AReservedLabelIsTakenButHoldsNoHandleUntilCommitted) {
  Registry registry;
  auto reservation = registry.reserve("main");
  ASSERT_TRUE(reservation.has_value());
  EXPECT_FALSE(registry.reserve("main").has_value());
  EXPECT_FALSE(registry.insert("main", 2));
  EXPECT_FALSE(registry.get("main").has_value());
  EXPECT_FALSE(registry.remove("main").has_value());  // a reservation is not removed
  EXPECT_TRUE(registry.take_all().empty());
  EXPECT_TRUE(registry.empty());

  // The reservation has outlived the remove and take_all above, so the commit still succeeds in
  // storing handle 1.
  std::move(*reservation).commit(1);
  EXPECT_EQ(registry.get("main"), 1);
  EXPECT_EQ(registry.all(), (std::vector<int>{1}));
  EXPECT_FALSE(registry.reserve("main").has_value());
}

TEST(LabelRegistry, ADroppedReservationOrARemovedHandleFreesTheLabel) {
  Registry registry;
  registry.reserve("main").reset();  // creation failed
  auto again = registry.reserve("main");
  ASSERT_TRUE(again.has_value());
  std::move(*again).commit(1);

  EXPECT_EQ(registry.remove("main"), 1);
  EXPECT_TRUE(registry.insert("main", 2));
  EXPECT_TRUE(registry.insert("other", 3));
  // Only handle 3 matches and is returned; handle 2 stays for take_all.
  EXPECT_EQ(registry.remove_if([](int handle) { return handle == 3; }), (std::vector<int>{3}));
  EXPECT_EQ(registry.take_all(), (std::vector<int>{2}));
  EXPECT_TRUE(registry.reserve("main").has_value());
}

}  // namespace
}  // namespace veyra
