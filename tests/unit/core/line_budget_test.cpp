#include "veyra/core/line_budget.hpp"
#include "veyra/core/log.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace veyra {
namespace {

using namespace std::chrono_literals;

// The verdicts for lines at the given offsets, as "w" (written), "h"
// (held back) and "s<n>" (a summary of n first).
std::string verdicts(LineBudget& budget, const std::vector<LineBudget::Clock::duration>& offsets) {
  const LineBudget::Clock::time_point start{};
  std::string out;
  for (auto offset : offsets) {
    const auto v = budget.admit(start + offset);
    if (v.held_back > 0) out += "s" + std::to_string(v.held_back) + " ";
    out += v.write ? "w " : "h ";
  }
  return out;
}

TEST(LineBudget, AFloodWritesTheFirstFewThenOneSummaryPerInterval) {
  LineBudget budget(2, 10s);
  // Interval 1: two written, three held; interval 2 opens with the summary;
  // interval 3 with the summary of interval 2's lines.
  EXPECT_EQ(verdicts(budget, {0s, 1s, 2s, 3s, 9s, 10s, 11s, 20s}), "w w h h h s3 h h s2 h ");
  EXPECT_EQ(budget.take_held_back(), 1u);
  EXPECT_EQ(budget.take_held_back(), 0u);
}

TEST(LineBudget, AQuietIntervalGivesTheWholeBudgetBack) {
  LineBudget budget(2, 10s);
  // Held back in the first interval, reported at 15 s; nothing held in the
  // second, so the third writes again.
  EXPECT_EQ(verdicts(budget, {0s, 1s, 2s}), "w w h ");
  EXPECT_EQ(verdicts(budget, {15s}), "s1 h ");
  EXPECT_EQ(verdicts(budget, {40s, 41s, 42s}), "s1 w w h ");
  // A whole interval without a line: the budget is whole at once.
  LineBudget later(1, 10s);
  EXPECT_EQ(verdicts(later, {0s, 1s, 25s}), "w h s1 w ");
}

TEST(LineBudget, EachLogCallSiteHasItsBudgetAndSummarizesWhatItHeldBack) {
  std::vector<std::string> seen;
  log::set_sink([&](const log::Entry& entry) { seen.emplace_back(entry.message); });
  for (int i = 0; i < 1000; ++i) log::warn("test", "page line {}", i);
  log::warn("test", "another site");
  const auto written = seen;
  log::set_sink({});
  ASSERT_EQ(written.size(), LineBudget::kLines + 1);
  EXPECT_EQ(written.front(), "page line 0");
  EXPECT_EQ(written[LineBudget::kLines - 1], "page line " + std::to_string(LineBudget::kLines - 1));
  EXPECT_EQ(written.back(), "another site");
}

}  // namespace
}  // namespace veyra
