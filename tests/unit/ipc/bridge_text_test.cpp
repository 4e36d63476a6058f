// The bridge's own texts: every kind, walked by its number, with its values filled in.

#include "veyra/ipc/bridge_text.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace veyra::ipc {
namespace {

TEST(BridgeText, EveryKindFillsItsFixedText) {
  // Each kind filled with "A", "B", "C" (values beyond its markers are not used), in the order of the enumeration.
  const std::string_view expected[kBridgeTextCount] = {
      "Command A not allowed by ACL",
      "plugin A not found",
      "Command A not found",
      "command A has an argument with no name with a non-optional value",
      "command A expected a value for key B but the IPC call used a bytes payload",
      "command A missing required key B",
      "invalid args `A` for command `B`: C",
      "state not managed for field `A` on command `B`. You must call `.manage()` before using this command",
      "invalid channel value `A`, expected a string in the `__CHANNEL__:ID` format",
      "missing channel id header",
      "data not found",
      "unknown error",
  };
  for (std::uint8_t i = 0; i < kBridgeTextCount; ++i) {
    EXPECT_EQ(bridge_text(static_cast<BridgeText>(i), {"A", "B", "C"}), expected[i]) << int{i};
  }
}

TEST(BridgeText, ValuesAreFilledAsTheyAreAndMissingOnesLeftEmpty) {
  // A value holding a marker or a brace is not filled again.
  EXPECT_EQ(bridge_text(BridgeText::CommandNotFound, {"{}"}), "Command {} not found");
  EXPECT_EQ(bridge_text(BridgeText::MissingKey, {"a{", "}b"}), "command a{ missing required key }b");
  EXPECT_EQ(bridge_text(BridgeText::MissingKey, {"x"}), "command x missing required key ");
  EXPECT_EQ(bridge_text(BridgeText::MissingChannelId, {"ignored"}), "missing channel id header");
}

}  // namespace
}  // namespace veyra::ipc
