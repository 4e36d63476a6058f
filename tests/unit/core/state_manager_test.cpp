/*
 * Checks that StateManager keeps one value per type, that a second set of the same type is
 * refused, and that state() for a type never set ends the process.
 */
#include "veyra/core/state_manager.hpp"

#include <gtest/gtest.h>

#include <string>

namespace veyra {
namespace {

struct Counter {
  int value;
};
struct NeverManaged {};

TEST(StateManager, KeepsTheFirstValueOfEachTypeAtAFixedAddress) {
  StateManager state;
  EXPECT_EQ(state.try_get<Counter>(), nullptr);
  EXPECT_TRUE(state.set(Counter{1}));
  Counter* first = state.try_get<Counter>();
  ASSERT_NE(first, nullptr);
  EXPECT_FALSE(state.set(Counter{2}));
  EXPECT_TRUE(state.set(std::string("other type")));
  // The refused set and the added string must leave the pointer handed out earlier valid.
  EXPECT_EQ(state.try_get<Counter>(), first);
  EXPECT_EQ(state.state<Counter>().value, 1);
  EXPECT_EQ(state.state<std::string>(), "other type");
}

TEST(StateManagerDeathTest, AskingForStateNeverManagedStopsWithTheTypesName) {
  StateManager state;
  // The exit happens in a child process, whose error output is matched as a regular expression;
  // hence the escaped parentheses.
  EXPECT_EXIT(state.state<NeverManaged>(), ::testing::ExitedWithCode(101),
              "state\\(\\) called before manage\\(\\) for veyra::\\(anonymous namespace\\)::NeverManaged");
}

}  // namespace
}  // namespace veyra
