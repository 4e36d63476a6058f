// Every conversion of a number to an integer type on positions and sizes
// saturates: out-of-range values give the nearest end of the range, NaN gives
// 0. Run under the undefined-behaviour sanitizer, an overflowing conversion
// stops the test.

#include <gtest/gtest.h>

#include "veyra/core/dpi.hpp"
#include "veyra/core/saturate.hpp"
#include "veyra/runtime/geometry.hpp"
#include "veyra/runtime/monitor.hpp"

#include <cmath>
#include <cstdint>
#include <limits>

namespace veyra {
namespace {

using I32 = std::numeric_limits<std::int32_t>;
using U32 = std::numeric_limits<std::uint32_t>;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

struct Row {
  const char* name;
  double value;
  std::int32_t as_i32;   // rounded, saturated to signed 32 bits
  std::uint32_t as_u32;  // rounded, saturated to unsigned 32 bits
};

constexpr Row kRows[] = {
    {"1e308", 1e308, I32::max(), U32::max()},
    {"-1e308", -1e308, I32::min(), 0},
    {"-1", -1, -1, 0},
    {"2^31", 2147483648.0, I32::max(), 2147483648u},
    {"2^32", 4294967296.0, I32::max(), U32::max()},
    {"NaN", kNaN, 0, 0},
    {"+Infinity", kInf, I32::max(), U32::max()},
    {"-Infinity", -kInf, I32::min(), 0},
    {"zero", 0, 0, 0},
    {"2.5 rounds away from zero", 2.5, 3, 3},
    {"-2.5 rounds away from zero", -2.5, -3, 0},
    {"the largest i32 plus 0.4", 2147483647.4, I32::max(), 2147483647u},
    {"the largest i32 plus 0.6", 2147483647.6, I32::max(), 2147483648u},
    {"the smallest i32 less 0.6", -2147483648.6, I32::min(), 0},
    {"the largest u32 plus 0.6", 4294967295.6, I32::max(), U32::max()},
};

TEST(NumberConversion, SaturatingRoundAndCastCoverTheTable) {
  for (const auto& r : kRows) {
    EXPECT_EQ(saturating_round<std::int32_t>(r.value), r.as_i32) << r.name;
    EXPECT_EQ(saturating_round<std::uint32_t>(r.value), r.as_u32) << r.name;
    // Truncation agrees wherever the value is whole.
    if (std::isnan(r.value) || std::trunc(r.value) == r.value) {
      EXPECT_EQ(saturating_cast<std::int32_t>(r.value), r.as_i32) << r.name;
      EXPECT_EQ(saturating_cast<std::uint32_t>(r.value), r.as_u32) << r.name;
    }
  }
  // The widest types, whose ends are not exact doubles.
  EXPECT_EQ(saturating_round<std::int64_t>(9.3e18), std::numeric_limits<std::int64_t>::max());
  EXPECT_EQ(saturating_round<std::int64_t>(-9.3e18), std::numeric_limits<std::int64_t>::min());
  EXPECT_EQ(saturating_round<std::uint64_t>(1.9e19), std::numeric_limits<std::uint64_t>::max());
  EXPECT_EQ(saturating_round<std::uint64_t>(-kInf), 0u);
  EXPECT_EQ(saturating_cast<std::int32_t>(-2.9), -2);
  EXPECT_EQ(saturating_cast<std::uint32_t>(-0.5), 0u);
  EXPECT_EQ(saturating_narrow<std::int32_t>(std::int64_t{1} << 40), I32::max());
  EXPECT_EQ(saturating_narrow<std::uint32_t>(std::int64_t{-7}), 0u);
  EXPECT_EQ(saturating_narrow<std::int32_t>(std::uint32_t{7}), 7);
}

TEST(NumberConversion, LogicalToPhysicalSaturates) {
  for (const auto& r : kRows) {
    const LogicalPosition<double> position{r.value, r.value};
    const LogicalSize<double> size{r.value, r.value};
    EXPECT_EQ(position.to_physical<std::int32_t>(1), (PhysicalPosition<std::int32_t>{r.as_i32, r.as_i32})) << r.name;
    EXPECT_EQ(size.to_physical<std::uint32_t>(1), (PhysicalSize<std::uint32_t>{r.as_u32, r.as_u32})) << r.name;
    EXPECT_EQ(runtime::to_physical(position, 1), (PhysicalPosition<std::int32_t>{r.as_i32, r.as_i32})) << r.name;
    EXPECT_EQ(runtime::to_physical(size, 1), (PhysicalSize<std::uint32_t>{r.as_u32, r.as_u32})) << r.name;
  }
  // The product overflows, not the input.
  EXPECT_EQ(runtime::to_physical(LogicalSize<double>{3e9, 1e9}, 2), (PhysicalSize<std::uint32_t>{U32::max(), 2000000000u}));
}

TEST(NumberConversion, MonitorsDescribedWithAnyNumbersSaturate) {
  for (const auto& r : kRows) {
    const double v = r.value;
    facility::NativeMonitor native;
    native.bounds = {v, v, v, v};
    native.screen = facility::ScreenFrames{{0, 0, v, v}, {v, v, v, v}};
    const auto monitor = runtime::to_monitor(native);
    EXPECT_EQ(monitor.position, (PhysicalPosition<std::int32_t>{r.as_i32, r.as_i32})) << r.name;
    EXPECT_EQ(monitor.size, (PhysicalSize<std::uint32_t>{r.as_u32, r.as_u32})) << r.name;
    EXPECT_EQ(monitor.work_area.size, (PhysicalSize<std::uint32_t>{r.as_u32, r.as_u32})) << r.name;
    // Whatever the numbers, the centre of any window on it is computed.
    (void)runtime::centre_position(monitor.work_area, {U32::max(), 0});
  }
}

TEST(NumberConversion, CentringSaturatesAtTheEndsOfTheSignedRange) {
  using runtime::centre_position;
  using runtime::WorkArea;
  // (W − w) / 2 beyond the signed range, and x + (W − w) / 2 beyond it.
  EXPECT_EQ(centre_position(WorkArea{{0, 0}, {U32::max(), U32::max()}}, {0, 0}),
            (PhysicalPosition<std::int32_t>{I32::max(), I32::max()}));
  EXPECT_EQ(centre_position(WorkArea{{I32::max(), I32::max()}, {U32::max(), 2}}, {0, 0}),
            (PhysicalPosition<std::int32_t>{I32::max(), I32::max()}));
  EXPECT_EQ(centre_position(WorkArea{{I32::min(), I32::min()}, {0, 0}}, {U32::max(), U32::max()}),
            (PhysicalPosition<std::int32_t>{I32::min(), I32::min()}));
  // A window wider than the signed range on an ordinary work area.
  EXPECT_EQ(centre_position(WorkArea{{0, 50}, {3024, 1914}}, {U32::max(), 1640}),
            (PhysicalPosition<std::int32_t>{-2147482135, 187}));
}

}  // namespace
}  // namespace veyra
