#include "veyra/core/log.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace veyra::log {
namespace {

TEST(Log, NothingIsFormattedOrWrittenWithoutASink) {
  set_sink({});
  EXPECT_FALSE(enabled());
  error("test", "dropped {}", 1);  // must not crash or write
}

TEST(Log, AnInstalledSinkReceivesLevelTargetAndMessage) {
  std::vector<std::string> seen;
  set_sink([&](const Entry& entry) {
    seen.push_back(fmt::format("{} {} {}", level_name(entry.level), entry.target, entry.message));
  });
  warn("veyra::runtime", "window {} missing", 3);
  debug("veyra::app", "ready");
  set_sink({});
  info("veyra::app", "after removal");
  EXPECT_EQ(seen, (std::vector<std::string>{"warn veyra::runtime window 3 missing", "debug veyra::app ready"}));
}

}  // namespace
}  // namespace veyra::log
