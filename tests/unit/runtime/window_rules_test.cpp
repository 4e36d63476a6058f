// The window rules the runtime applies above the facility, seen through the
// dispatcher and the user's side of the in-memory desktop.

#include "runtime_fixture.hpp"

#include <algorithm>
#include <limits>
#include <utility>

namespace veyra::runtime {
namespace {

using testing::RuntimeTest;

TEST_F(RuntimeTest, TheCloseButtonReachesTheHandshakeOnlyWhenClosableAndWithoutASheet) {
  auto window = create_window({.label = "main", .closable = false, .focus = false}).dispatcher;
  const auto native = native_window(window.id());
  // Runs until the press has been handled; the loop stays open.
  const auto press = [&] {
    facility.press_close_button(native);
    facility.loop().set_return_when_idle(true);
    EXPECT_EQ(run(), facility::memory::MemoryEventLoop::kIdle);
  };
  const auto close_requests = [&] { return std::ranges::count(events, "WindowEvent(main, CloseRequested)"); };

  press();
  EXPECT_EQ(close_requests(), 0);
  ASSERT_TRUE(window.set_closable(true));
  ASSERT_TRUE(window.set_enabled(false));
  press();
  EXPECT_EQ(close_requests(), 0);
  EXPECT_TRUE(facility.window_alive(native));

  // A close the program asks for is not the user's: it runs the handshake.
  ASSERT_TRUE(window.set_enabled(true));
  ASSERT_TRUE(window.set_closable(false));
  ASSERT_TRUE(window.close());
  facility.loop().set_return_when_idle(false);
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(close_requests(), 1);
  EXPECT_FALSE(facility.window_alive(native));
}

TEST_F(RuntimeTest, CentringPlacesTheFrameInTheMiddleOfTheWorkArea) {
  // 400 × 300 points with a 28-point title bar at scale 2: an 800 × 656 frame
  // on the work area (0, 50) 3024 × 1914.
  auto window = create_window({.label = "main", .width = 400, .height = 300}).dispatcher;
  ASSERT_TRUE(window.center());
  EXPECT_EQ(window.outer_position().value(), (PhysicalPosition<std::int32_t>{1112, 679}));
  EXPECT_EQ(facility.window(native_window(window.id()))->position, (LogicalPosition<double>{556, 339.5}));
}

TEST_F(RuntimeTest, MaximizeAndMinimizeAreIgnoredWhenTheirFlagIsOff) {
  auto window =
      create_window({.label = "main", .maximizable = false, .minimizable = false, .maximized = true}).dispatcher;
  EXPECT_FALSE(window.is_maximized().value());
  ASSERT_TRUE(window.maximize());
  ASSERT_TRUE(window.minimize());
  EXPECT_FALSE(window.is_maximized().value());
  EXPECT_FALSE(window.is_minimized().value());
  ASSERT_TRUE(window.set_maximizable(true));
  ASSERT_TRUE(window.maximize());
  EXPECT_TRUE(window.is_maximized().value());
}

TEST_F(RuntimeTest, SizesSetAtRunTimeKeepToTheLimits) {
  auto window = create_window({.label = "main", .width = 400, .height = 300, .min_width = 200, .max_height = 350})
                    .dispatcher;
  // Physical 2000 × 2000 is 1000 × 1000 points at scale 2; the height is held at 350.
  ASSERT_TRUE(window.set_size(PhysicalSize<std::uint32_t>{2000, 2000}));
  EXPECT_EQ(window.inner_size().value(), (PhysicalSize<std::uint32_t>{2000, 700}));
  ASSERT_TRUE(window.set_min_size(LogicalSize<double>{1200, 100}));
  EXPECT_EQ(window.inner_size().value(), (PhysicalSize<std::uint32_t>{2400, 700}));
  ASSERT_TRUE(window.set_size_constraints({}));
  ASSERT_TRUE(window.set_size(LogicalSize<double>{100, 100}));
  EXPECT_EQ(window.inner_size().value(), (PhysicalSize<std::uint32_t>{200, 200}));
}

TEST_F(RuntimeTest, MonitorFromPointTakesAnyNumber) {
  auto window = create_window({.label = "main"}).dispatcher;
  // The one monitor covers physical (0, 0) to (3024, 1964); NaN reads as 0.
  const std::pair<double, bool> cases[] = {
      {1e308, false}, {-1e308, false}, {-1, false}, {2147483648.0, false}, {4294967296.0, false},
      {std::numeric_limits<double>::quiet_NaN(), true}, {std::numeric_limits<double>::infinity(), false},
      {-std::numeric_limits<double>::infinity(), false}, {1963.9, true}};
  for (const auto& [value, found] : cases) {
    const auto monitor = window.monitor_from_point(value, value);
    ASSERT_TRUE(monitor.has_value()) << value;
    EXPECT_EQ(monitor->has_value(), found) << value;
  }
}

}  // namespace
}  // namespace veyra::runtime
