/*
 * Checks the logger through the sink that set_sink installs. The log calls share that sink, so
 * each test takes its own out again before it ends. With no sink, calls are dropped before their
 * arguments are formatted, which Counted proves by counting; with one, the sink sees the level,
 * the target and the finished message.
 */
#include "veyra/core/log.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace veyra::log {
namespace {

// An argument that counts how often it is formatted.
struct Counted {
  int* formatted;
};

}  // namespace
}  // namespace veyra::log

// fmt's template can be specialized from the global namespace but not from inside veyra::log,
// hence the namespaces closed above and reopened below.
template <>
struct fmt::formatter<veyra::log::Counted> : fmt::formatter<int> {
  auto format(const veyra::log::Counted& counted, format_context& context) const {
    // Counts before printing, so the first formatting prints 1, which gives the "kept 1" expected
    // below.
    ++*counted.formatted;
    return fmt::formatter<int>::format(*counted.formatted, context);
  }
};

namespace veyra::log {
namespace {

TEST(Log, NothingIsFormattedOrWrittenWithoutASink) {
  set_sink({});
  EXPECT_FALSE(enabled());
  int formatted = 0;
  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  error("test", "dropped {}", Counted{&formatted});
  warn("test", "dropped {}", Counted{&formatted});
  debug("test", "dropped {}", Counted{&formatted});
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(formatted, 0);

  // The same call with a sink formats its argument once, so the count above shows what it claims.
  std::vector<std::string> seen;
  set_sink([&](const Entry& entry) { seen.emplace_back(entry.message); });
  error("test", "kept {}", Counted{&formatted});
  // The sink holds a reference to seen, so it has to go before seen does.
  set_sink({});
  EXPECT_EQ(formatted, 1);
  EXPECT_EQ(seen, std::vector<std::string>{"kept 1"});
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
