#include "veyra/runtime/reply_channel.hpp"

#include <gtest/gtest.h>

#include <string>
#include <thread>

namespace veyra::runtime {
namespace {

// The waits happen on a worker: the test thread may be the recorded main
// thread, which must never block on a reply.
TEST(ReplyChannel, AnswerCrossesThreads) {
  auto [sender, receiver] = reply_channel<std::string>();
  std::optional<std::string> answer;
  std::thread waiting([&, receiver = std::move(receiver)]() mutable { answer = receiver.recv(); });
  std::thread answering([sender = std::move(sender)]() mutable { sender.send("title"); });
  answering.join();
  waiting.join();
  EXPECT_EQ(answer, "title");
}

TEST(ReplyChannel, DroppedSenderWakesTheWaiterWithNothing) {
  auto [sender, receiver] = reply_channel<int>();
  std::optional<int> answer = 1;
  std::thread waiting([&, receiver = std::move(receiver)]() mutable { answer = receiver.recv(); });
  std::thread dropping([sender = std::move(sender)]() mutable { auto gone = std::move(sender); });
  dropping.join();
  waiting.join();
  EXPECT_EQ(answer, std::nullopt);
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
