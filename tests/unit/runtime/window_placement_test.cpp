/*
 * Checks how monitors given in points become physical pixels, and how a window's configuration
 * becomes its size and place on one of them. The arithmetic is tested on hand-built monitors
 * without a runtime, and the fixture tests then create windows to see the same rules take effect.
 * Placement works in physical pixels and writes its result back in points, so most expected values
 * come from multiplying or dividing by the scale. The order matters: size limits first, then the
 * cut to the work area, then the centring of what is left.
 */
#include "runtime_fixture.hpp"

#include "veyra/runtime/create_window.hpp"
#include "veyra/runtime/monitor.hpp"

namespace veyra::runtime {
namespace {

using testing::RuntimeTest;

// Builds a monitor whose bounds are in points with y growing downward. The optional screen frames
// count y upward from the bottom, so a visible frame that starts at 0 but is shorter than the full
// frame has lost its strip at the top.
facility::NativeMonitor monitor(facility::NativeMonitorId id, facility::PointRect bounds, double scale,
                                std::optional<facility::ScreenFrames> screen = std::nullopt) {
  return facility::NativeMonitor{.id = id, .name = "m", .bounds = bounds, .scale_factor = scale, .screen = screen};
}

TEST(MonitorArithmetic, WorkAreaComesFromFrameAndVisibleFrame) {
  // A 25-point menu bar at the top of a 1512 × 982 point display at scale 2.
  const auto built_in = to_monitor(monitor(1, {0, 0, 1512, 982}, 2, facility::ScreenFrames{{0, 0, 1512, 982}, {0, 0, 1512, 957}}));
  EXPECT_EQ(built_in.position, (PhysicalPosition<std::int32_t>{0, 0}));
  EXPECT_EQ(built_in.size, (PhysicalSize<std::uint32_t>{3024, 1964}));
  // The top inset is 982 − 957 = 25 points, or 50 pixels at scale 2, and the height is 957 × 2 =
  // 1914.
  EXPECT_EQ(built_in.work_area, (WorkArea{{0, 50}, {3024, 1914}}));

  // A second display to the right at scale 1, with a 70-point dock on its left.
  const auto side = to_monitor(monitor(2, {1512, -100, 1920, 1080}, 1,
                                       facility::ScreenFrames{{1512, 0, 1920, 1080}, {1582, 0, 1850, 1055}}));
  EXPECT_EQ(side.position, (PhysicalPosition<std::int32_t>{1512, -100}));
  // Insets are measured between the two frames and then added to the bounds. On the left 1582 −
  // 1512 = 70, giving x = 1582; at the top 1080 − 1055 = 25, giving y = −100 + 25 = −75. The
  // frame's own y of 0 doesn't have to match the bounds' −100.
  EXPECT_EQ(side.work_area, (WorkArea{{1582, -75}, {1850, 1055}}));

  // Without screen frames the work area is the whole monitor.
  const auto bare = to_monitor(monitor(3, {-800, 0, 800, 600}, 1.5));
  // Negative origins are scaled too: −800 × 1.5 = −1200.
  EXPECT_EQ(bare.work_area, (WorkArea{{-1200, 0}, {1200, 900}}));
}

TEST(MonitorArithmetic, CentreUsesSignedTruncatingDivision) {
  const WorkArea area{{0, 50}, {3024, 1914}};
  // Half of the free space is added to the area's origin: (3024 − 2560) / 2 = 232, and 50 + (1914
  // − 1640) / 2 = 187.
  EXPECT_EQ(centre_position(area, {2560, 1640}), (PhysicalPosition<std::int32_t>{232, 187}));
  // Larger than the work area: negative offsets, truncated toward zero.
  EXPECT_EQ(centre_position(area, {3027, 1917}), (PhysicalPosition<std::int32_t>{-1, 49}));
}

TEST_F(RuntimeTest, ACentredWindowSitsInTheMiddleOfThePrimaryWorkArea) {
  auto window = create_window({.label = "main", .center = true, .width = 1280, .height = 820});
  const auto* state = facility.window(native_window(window.id));
  // The physical position (232, 187) is halved without rounding, so the half point in 93.5 stays
  // and converts back to exactly 187. The 187 comes from the inner height, 820 × 2 = 1640.
  EXPECT_EQ(state->position, (LogicalPosition<double>{116, 93.5}));
  EXPECT_EQ(window.dispatcher.outer_position().value(), (PhysicalPosition<std::int32_t>{232, 187}));
  EXPECT_EQ(window.dispatcher.inner_size().value(), (PhysicalSize<std::uint32_t>{2560, 1640}));
}

TEST_F(RuntimeTest, PreventOverflowShrinksTheWindowToTheWorkArea) {
  struct Case {
    const char* name;
    config::PreventOverflowConfig overflow;
    PhysicalSize<std::uint32_t> expected;
  };
  // The request of 4000 × 3000 points is 8000 × 6000 pixels, too large on both axes. The margin is
  // in physical pixels and is taken off once per axis: 3024 − 100 = 2924 and 1914 − 14 = 1900.
  const Case cases[] = {
      {"enabled", true, {3024, 1914}},
      {"with a margin", config::PreventOverflowMargin{100, 14}, {2924, 1900}},
  };
  for (const auto& c : cases) {
    auto window = create_window({.label = "big", .width = 4000, .height = 3000, .prevent_overflow = c.overflow});
    EXPECT_EQ(window.dispatcher.inner_size().value(), c.expected) << c.name;
  }
  // A window that fits keeps its size; disabled keeps any size.
  auto fits = create_window({.label = "fits", .width = 800, .height = 600, .prevent_overflow = true});
  EXPECT_EQ(fits.dispatcher.inner_size().value(), (PhysicalSize<std::uint32_t>{1600, 1200}));
  auto off = create_window({.label = "off", .width = 4000, .height = 3000, .prevent_overflow = false});
  EXPECT_EQ(off.dispatcher.inner_size().value(), (PhysicalSize<std::uint32_t>{8000, 6000}));
}

TEST(WindowPlacement, SizeConstraintsApplyBeforeTheOverflowAndTheCentre) {
  facility::WindowAttributes a;
  a.inner_size = LogicalSize<double>{2000, 2000};
  a.max_width = 1000;
  const std::vector<facility::NativeMonitor> monitors{
      monitor(1, {0, 0, 1512, 982}, 2, facility::ScreenFrames{{0, 0, 1512, 982}, {0, 0, 1512, 957}})};
  // A margin of zero still asks for the cut to the work area; an absent one would leave the size
  // alone. No position was requested, so the monitor passed last is used.
  place_on_monitor(a, true, PhysicalSize<std::uint32_t>{0, 0}, monitors, monitors[0]);
  // 1000 × 2000 logical is 2000 × 4000 physical; the height is cut to 1914.
  EXPECT_EQ(a.inner_size, (LogicalSize<double>{1000, 957}));
  // The width leaves (3024 − 2000) / 2 = 512 pixels, or 256 points. The height fills the work
  // area, so y is its top edge: 50 pixels, or 25 points.
  EXPECT_EQ(a.position, (LogicalPosition<double>{256, 25}));
}

TEST(WindowPlacement, TheMonitorIsTheFirstThatContainsTheRequestedPosition) {
  const std::vector<facility::NativeMonitor> monitors{
      monitor(1, {0, 0, 1000, 800}, 1),
      monitor(2, {1000, 0, 1000, 800}, 2),
  };
  facility::WindowAttributes a;
  a.inner_size = LogicalSize<double>{400, 300};
  a.position = LogicalPosition<double>{1100, 10};  // physical (2200, 20) on the second monitor
  place_on_monitor(a, true, std::nullopt, monitors, monitors[0]);
  // Centred on the second monitor's work area (2000, 0) 2000 × 1600 at scale 2.
  EXPECT_EQ(a.position, (LogicalPosition<double>{1300, 250}));

  // A position on no monitor changes nothing.
  facility::WindowAttributes outside;
  outside.position = LogicalPosition<double>{-5000, 0};
  outside.inner_size = LogicalSize<double>{400, 300};
  // Centring and the overflow cut are both asked for, yet neither happens, because there is no
  // fallback to the primary monitor once a position was given.
  place_on_monitor(outside, true, PhysicalSize<std::uint32_t>{0, 0}, monitors, monitors[0]);
  EXPECT_EQ(outside.position, (LogicalPosition<double>{-5000, 0}));
  EXPECT_EQ(outside.inner_size, (LogicalSize<double>{400, 300}));
}

// One coordinate alone is dropped, not completed with 0. Each case is checked on the builder and
// again on the native window's attributes, to show that creation doesn't fill in a position there.
TEST_F(RuntimeTest, APositionIsSetOnlyWhenBothCoordinatesAreGiven) {
  struct Case {
    std::optional<double> x, y;
    std::optional<LogicalPosition<double>> expected;
  };
  const Case cases[] = {
      {std::nullopt, std::nullopt, std::nullopt},
      {10, std::nullopt, std::nullopt},
      {std::nullopt, 20, std::nullopt},
      {10, 20, LogicalPosition<double>{10, 20}},
  };
  int n = 0;
  for (const auto& c : cases) {
    const auto builder = WindowBuilderWrapper::from_config({.x = c.x, .y = c.y});
    EXPECT_EQ(builder.attributes.position, c.expected) << "case " << n;
    // The counter goes up here, after its use in the message above, and gives each window a label
    // of its own.
    auto window = create_window({.label = "w" + std::to_string(n++), .x = c.x, .y = c.y});
    EXPECT_EQ(facility.window(native_window(window.id))->attributes.position, c.expected);
  }
}

TEST(WindowBuilder, TitleBarStylesMapToTransparencyAndFullSizeContent) {
  struct Case {
    config::TitleBarStyle style;
    TitleBarAppearance expected;
  };
  // The expected pair is transparency first, then full-size content. Visible keeps full-size
  // content as well, so Transparent is the one style without it.
  const Case cases[] = {
      {config::TitleBarStyle::Visible, {false, true}},
      {config::TitleBarStyle::Transparent, {true, false}},
      {config::TitleBarStyle::Overlay, {true, true}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(title_bar_appearance(c.style), c.expected) << static_cast<int>(c.style);
    const auto a = WindowBuilderWrapper::from_config({.title_bar_style = c.style}).attributes;
    // The builder must set the two attributes to the same pair that the mapping function returns.
    EXPECT_EQ((TitleBarAppearance{a.titlebar_transparent, a.fullsize_content_view}), c.expected);
  }
}

// Nearly every field differs from what a plain window would have, so a field that isn't carried
// over shows up. Limits that were not configured, such as `max_width`, stay unset.
TEST(WindowBuilder, ConfigurationFieldsBecomeWindowAttributes) {
  const config::WindowConfig c{.label = "main",
                               .width = 1280,
                               .height = 820,
                               .min_width = 720,
                               .min_height = 480,
                               .resizable = false,
                               .title = "Tovenmark Dev",
                               .focus = false,
                               .visible = false,
                               .always_on_bottom = true,
                               .always_on_top = true,
                               .skip_taskbar = true,
                               .theme = config::Theme::Dark,
                               .hidden_title = true,
                               .tabbing_identifier = "tabs",
                               .shadow = false,
                               .background_color = config::Color{1, 2, 3, 4}};
  const auto b = WindowBuilderWrapper::from_config(c);
  const auto& a = b.attributes;
  EXPECT_EQ(a.title, "Tovenmark Dev");
  EXPECT_EQ(a.inner_size, (LogicalSize<double>{1280, 820}));
  EXPECT_EQ(a.min_width, 720);
  EXPECT_EQ(a.min_height, 480);
  EXPECT_EQ(a.max_width, std::nullopt);
  EXPECT_FALSE(a.resizable);
  EXPECT_FALSE(a.focused);
  EXPECT_FALSE(a.visible);
  EXPECT_TRUE(a.always_on_top);
  EXPECT_FALSE(a.always_on_bottom);  // no effect on this platform
  EXPECT_EQ(a.theme, config::Theme::Dark);
  EXPECT_TRUE(a.title_hidden);
  EXPECT_EQ(a.tabbing_identifier, "tabs");
  EXPECT_FALSE(a.shadow);
  EXPECT_EQ(a.background_color, (config::Color{1, 2, 3, 4}));
  // Centring and overflow are kept on the builder, not among the attributes, because they can't be
  // worked out until a monitor is known.
  EXPECT_FALSE(b.center);
  EXPECT_EQ(b.prevent_overflow, std::nullopt);
  // A builder that wasn't made from a configuration has a title of its own.
  EXPECT_EQ(WindowBuilderWrapper{}.attributes.title, "Veyra App");
}

}  // namespace
}  // namespace veyra::runtime
