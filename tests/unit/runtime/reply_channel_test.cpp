#include "veyra/runtime/reply_channel.hpp"

#include <gtest/gtest.h>

#include <string>
#include <thread>

namespace veyra::runtime {
namespace {

TEST(ReplyChannel, AnswerCrossesThreads) {
  auto [sender, receiver] = reply_channel<std::string>();
  std::thread answering([sender = std::move(sender)]() mutable { sender.send("title"); });
  EXPECT_EQ(receiver.recv(), "title");
  answering.join();
}

TEST(ReplyChannel, DroppedSenderWakesTheWaiterWithNothing) {
  auto [sender, receiver] = reply_channel<int>();
  std::thread dropping([sender = std::move(sender)]() mutable { auto gone = std::move(sender); });
  EXPECT_EQ(receiver.recv(), std::nullopt);
  dropping.join();
}

TEST(ReplyChannel, OnlyTheFirstAnswerCounts) {
  auto [sender, receiver] = reply_channel<int>();
  EXPECT_TRUE(sender.send(1));
  EXPECT_FALSE(sender.send(2));
  EXPECT_EQ(receiver.try_recv(), 1);
  EXPECT_EQ(receiver.try_recv(), std::nullopt);
}

}  // namespace
}  // namespace veyra::runtime
