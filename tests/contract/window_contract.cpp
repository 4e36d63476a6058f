// The window contract: one set of behaviours that every facility shows once the
// runtime has applied its rules. Each facility's harness instantiates it, so
// the in-memory facility cannot drift from the real shell unnoticed. Numbers
// that differ by platform (scale factors, title bar heights, work areas) are
// read from the facility, never written here.

#include "window_contract.hpp"

#include "veyra/menu/native_menu.hpp"
#include "veyra/runtime/create_window.hpp"
#include "veyra/runtime/geometry.hpp"
#include "veyra/runtime/monitor.hpp"
#include "veyra/runtime/window_rules.hpp"
#include "veyra/runtime/window_size.hpp"

#include <algorithm>
#include <cmath>

namespace veyra::contract {

// Drives a facility through the runtime's rules and checks what its windows report back. Each test
// gets a harness from the suite's parameter, opens windows that the fixture keeps in windows_,
// changes them and reads them again. Effects that a toolkit may deliver late are polled with
// wait_until. Where a request must have no effect there is nothing to poll for, so settle() gives
// it time to show before the check. Tests may share one facility, so what a test sets on the
// application or the desktop can outlive it.
void WindowContract::SetUp() { harness_ = GetParam().make(); }

void WindowContract::TearDown() {
  // The windows have to go before the harness: the memory harness holds its facility as a member,
  // which would otherwise be destroyed under windows that still exist. The settle() in between
  // lets a toolkit finish closing them before the next test starts on the same facility.
  windows_.clear();
  harness_->settle();
  harness_.reset();
}

// The reference stays valid while windows_ keeps its entry. The vector holds pointers, so opening
// further windows moves the pointers and not the windows.
facility::Window& WindowContract::open(runtime::WindowBuilderWrapper builder) {
  auto created = runtime::create_native_window(harness_->facility(), std::move(builder));
  // ADD_FAILURE records the error but does not leave the function; value() on the next line then
  // throws, so no test goes on without its window.
  if (!created) ADD_FAILURE() << created.error();
  windows_.push_back(std::move(created).value());
  return *windows_.back();
}

// The size is logical, so its pixels depend on the scale: 400 x 300 covers 800 x 600 physical
// pixels at scale 2.
runtime::WindowBuilderWrapper WindowContract::sized(double width, double height) {
  runtime::WindowBuilderWrapper b;
  b.attributes.inner_size = LogicalSize<double>{width, height};
  b.attributes.focused = false;
  return b;
}

namespace {

// Uses the window's own scale, so the result can be compared with a size fixed in physical pixels
// on a monitor of any scale.
PhysicalSize<std::uint32_t> physical_content(const facility::Window& w) {
  return runtime::to_physical(w.content_size(), w.scale_factor());
}

}  // namespace

TEST_P(WindowContract, AttributesGivenAtCreationReadBackAndFollowTheirSetters) {
  auto b = sized(400, 300);
  // The check mark lies outside ASCII, so a facility that damages the encoding of a title fails
  // the comparison below.
  b.attributes.title = "Contract \u2713 window";
  b.attributes.resizable = false;
  b.attributes.maximizable = false;
  b.attributes.minimizable = false;
  b.attributes.closable = false;
  b.attributes.always_on_top = true;
  auto& w = open(std::move(b));
  EXPECT_EQ(w.title(), "Contract \u2713 window");
  EXPECT_FALSE(w.is_resizable());
  EXPECT_FALSE(w.is_maximizable());
  EXPECT_FALSE(w.is_minimizable());
  EXPECT_FALSE(w.is_closable());
  // Decoration was not set above, so this checks the default that the builder gives.
  EXPECT_TRUE(w.is_decorated());
  EXPECT_TRUE(w.is_always_on_top());

  // An empty title counts as a title: it must read back empty and not turn into a default one.
  w.set_title("");
  EXPECT_EQ(w.title(), "");
  w.set_title("Renamed");
  w.set_resizable(true);
  w.set_maximizable(true);
  w.set_minimizable(true);
  w.set_closable(true);
  w.set_always_on_top(false);
  EXPECT_EQ(w.title(), "Renamed");
  EXPECT_TRUE(w.is_resizable());
  EXPECT_TRUE(w.is_maximizable());
  EXPECT_TRUE(w.is_minimizable());
  EXPECT_TRUE(w.is_closable());
  EXPECT_FALSE(w.is_always_on_top());
}

TEST_P(WindowContract, AWindowThatAskedForNoSizeOpensAt800By600PhysicalPixels) {
  runtime::WindowBuilderWrapper b;
  b.attributes.focused = false;
  auto& w = open(std::move(b));
  // The default is counted in physical pixels, so the logical size varies with the monitor: at
  // scale 2 the content is 400 x 300 logical. The size is polled because a real window may reach
  // it only after opening.
  EXPECT_TRUE(wait_until([&] { return physical_content(w) == runtime::kDefaultInnerSize; }))
      << physical_content(w).width << " x " << physical_content(w).height;
  // Logical and physical agree through the window's own scale, that of its monitor.
  const auto monitor = w.monitor();
  ASSERT_TRUE(monitor.has_value());
  EXPECT_EQ(w.scale_factor(), monitor->scale_factor);
  EXPECT_TRUE(std::isfinite(w.scale_factor()) && w.scale_factor() > 0);
}

TEST_P(WindowContract, TheContentSizeKeepsToTheLimits) {
  // Each axis breaks a different limit: the width 2000 is above the maximum of 900 and the height
  // 100 below the minimum of 200, so the window opens at 900 x 200.
  auto b = sized(2000, 100);
  b.attributes.min_width = 300;
  b.attributes.min_height = 200;
  b.attributes.max_width = 900;
  b.attributes.max_height = 700;
  auto& w = open(std::move(b));
  EXPECT_EQ(w.size_limits(), (facility::SizeLimits{300, 200, 900, 700}));
  EXPECT_TRUE(wait_until([&] { return w.content_size() == LogicalSize<double>{900, 200}; }));

  // A requested size outside the limits is held to them.
  runtime::set_inner_size(w, {100, 1000});
  // The other two limits now act: 100 is raised to the minimum width of 300 and 1000 lowered to
  // the maximum height of 700.
  EXPECT_TRUE(wait_until([&] { return w.content_size() == LogicalSize<double>{300, 700}; }));

  // New limits move a size that now lies outside them.
  runtime::set_size_limits(w, {400, 300, 500, 400});
  EXPECT_EQ(w.size_limits(), (facility::SizeLimits{400, 300, 500, 400}));
  // The window stood at 300 x 700. Its width rises to the new minimum of 400 and its height falls
  // to the new maximum of 400, without a new size being asked for.
  EXPECT_TRUE(wait_until([&] { return w.content_size() == LogicalSize<double>{400, 400}; }));

  // Clearing them keeps the size.
  runtime::set_min_size(w, std::nullopt);
  // Minimum and maximum are cleared separately, so the maximum of 500 x 400 must survive this
  // step.
  EXPECT_EQ(w.size_limits(), (facility::SizeLimits{std::nullopt, std::nullopt, 500, 400}));
  runtime::set_max_size(w, std::nullopt);
  EXPECT_EQ(w.size_limits(), facility::SizeLimits{});
  // 640 x 480 lies beyond the last maximum of 500 x 400, so reaching it shows that the limits are
  // gone from the window and not only from what it reports.
  runtime::set_inner_size(w, {640, 480});
  EXPECT_TRUE(wait_until([&] { return w.content_size() == LogicalSize<double>{640, 480}; }));
}

TEST_P(WindowContract, TheOuterPositionReadsBackWhereTheWindowWasPut) {
  auto b = sized(320, 240);
  b.attributes.position = LogicalPosition<double>{100, 120};
  auto& w = open(std::move(b));
  EXPECT_TRUE(wait_until([&] { return w.outer_position() == LogicalPosition<double>{100, 120}; }))
      << w.outer_position().x << ", " << w.outer_position().y;
  w.set_outer_position({300, 200});
  EXPECT_TRUE(wait_until([&] { return w.outer_position() == LogicalPosition<double>{300, 200}; }))
      << w.outer_position().x << ", " << w.outer_position().y;
  // The content sits inside the frame.
  const auto inner = w.inner_position();
  // Equality is allowed, since a frame need not have a border on the left or the top.
  EXPECT_GE(inner.x, w.outer_position().x);
  EXPECT_GE(inner.y, w.outer_position().y);
}

TEST_P(WindowContract, CentringPutsTheFrameInTheMiddleOfTheWorkArea) {
  auto b = sized(640, 480);
  // Starts near the corner, so the check below cannot pass merely because the window happened to
  // open in the middle.
  b.attributes.position = LogicalPosition<double>{10, 10};
  auto& w = open(std::move(b));
  // Once shown, a decorated window's frame is taller than its content.
  ASSERT_TRUE(wait_until([&] { return w.outer_size().height > w.content_size().height; }));

  runtime::center_window(w);
  const auto monitor = runtime::to_monitor(w.monitor().value());
  const double s = monitor.scale_factor;
  // Measured once, now that the frame has its title bar; only the position is read again on each
  // poll.
  const auto outer = runtime::to_physical(w.outer_size(), s);
  const auto area = monitor.work_area;
  EXPECT_TRUE(wait_until([&] {
    const auto p = runtime::to_physical(w.outer_position(), s);
    // Equal margins left and right, and above and below (within a pixel of rounding).
    const auto left = std::int64_t{p.x} - area.position.x;
    // The sums are made in 64 bits because adding an unsigned 32-bit width to a signed 32-bit
    // position gives an unsigned result: -1920 + 1000 would become a huge positive number on a
    // monitor left of the origin.
    const auto right = (std::int64_t{area.position.x} + area.size.width) - (std::int64_t{p.x} + outer.width);
    const auto top = std::int64_t{p.y} - area.position.y;
    const auto bottom = (std::int64_t{area.position.y} + area.size.height) - (std::int64_t{p.y} + outer.height);
    // In an area 1921 wide, a frame 640 wide at 640 leaves 640 on the left and 641 on the right,
    // which the tolerance accepts. A frame larger than the area could have equal margins too, but
    // negative ones, hence the checks against 0.
    return left >= 0 && top >= 0 && std::abs(left - right) <= 1 && std::abs(top - bottom) <= 1;
  })) << "frame at " << w.outer_position().x << ", " << w.outer_position().y << " size " << outer.width << " x "
      << outer.height;
}

TEST_P(WindowContract, AWindowOpensMaximizedOnlyWhenMaximizable) {
  auto b = sized(320, 240);
  b.attributes.maximized = true;
  // The two attributes contradict each other on purpose: the missing permission has to win over
  // the request.
  b.attributes.maximizable = false;
  auto& w = open(std::move(b));
  harness_->settle();
  EXPECT_FALSE(w.is_maximized());
}

TEST_P(WindowContract, MaximizeAndMinimizeFollowTheirFlags) {
  auto& w = open(sized(320, 240));
  ASSERT_TRUE(wait_until([&] { return w.outer_size().height > w.content_size().height; }));

  w.set_maximizable(false);
  // The request goes through the runtime and not straight to the window, since the contract covers
  // the facility together with the runtime's rules.
  runtime::set_maximized(w, true);
  harness_->settle();
  EXPECT_FALSE(w.is_maximized());

  w.set_maximizable(true);
  runtime::set_maximized(w, true);
  EXPECT_TRUE(wait_until([&] { return w.is_maximized(); }));
  // Clearing the flag takes the control away; the window stays as it is.
  w.set_maximizable(false);
  harness_->settle();
  EXPECT_TRUE(w.is_maximized());
  // The flag is still off at this point: it bars the way into the maximized state but not the way
  // out of it.
  runtime::set_maximized(w, false);
  EXPECT_TRUE(wait_until([&] { return !w.is_maximized(); }));

  // Minimizing goes through the same pair of cases: refused while the flag is off, then done and
  // undone with it on.
  w.set_minimizable(false);
  runtime::set_minimized(w, true);
  harness_->settle();
  EXPECT_FALSE(w.is_minimized());

  w.set_minimizable(true);
  runtime::set_minimized(w, true);
  EXPECT_TRUE(wait_until([&] { return w.is_minimized(); }));
  runtime::set_minimized(w, false);
  EXPECT_TRUE(wait_until([&] { return !w.is_minimized(); }));
}

TEST_P(WindowContract, TheUserCloseReachesOnlyAClosableWindowWithoutASheet) {
  auto& w = open(sized(320, 240));
  EXPECT_TRUE(runtime::accepts_user_close(w));
  w.set_closable(false);
  EXPECT_FALSE(runtime::accepts_user_close(w));
  w.set_closable(true);
  // The window is closable again by now, so the sheet alone can be the reason for the refusal that
  // follows.
  w.attach_blocking_sheet();
  EXPECT_TRUE(w.has_sheet());
  EXPECT_FALSE(runtime::accepts_user_close(w));
  w.detach_blocking_sheet();
  EXPECT_FALSE(w.has_sheet());
  EXPECT_TRUE(runtime::accepts_user_close(w));
}

TEST_P(WindowContract, VisibilityFollowsTheAttributeAndTheSetter) {
  auto b = sized(320, 240);
  b.attributes.visible = false;
  auto& w = open(std::move(b));
  EXPECT_FALSE(w.is_visible());
  w.set_visible(true);
  // Checked without waiting: visibility must read back as soon as the setter returns, also on a
  // toolkit that shows the window later.
  EXPECT_TRUE(w.is_visible());
  w.set_visible(false);
  EXPECT_FALSE(w.is_visible());
}

TEST_P(WindowContract, MonitorsDescribeTheDesktopConsistently) {
  auto& f = harness_->facility();
  const auto natives = f.monitors();
  ASSERT_FALSE(natives.empty());
  const auto primary = f.primary_monitor();
  ASSERT_TRUE(primary.has_value());
  // Compared by id, because the primary monitor is a separate answer and must be one of those
  // listed.
  EXPECT_TRUE(std::ranges::any_of(natives, [&](const auto& m) { return m.id == primary->id; }));
  for (const auto& native : natives) {
    EXPECT_TRUE(std::isfinite(native.scale_factor) && native.scale_factor > 0);
    EXPECT_GT(native.bounds.width, 0);
    EXPECT_GT(native.bounds.height, 0);
    const auto m = runtime::to_monitor(native);
    // The work area lies on the monitor.
    EXPECT_GE(m.work_area.position.x, m.position.x);
    EXPECT_GE(m.work_area.position.y, m.position.y);
    // The right and bottom edges are compared in 64 bits, so that a monitor at a negative position
    // is not turned into a large unsigned number.
    EXPECT_LE(std::int64_t{m.work_area.position.x} + m.work_area.size.width, std::int64_t{m.position.x} + m.size.width);
    EXPECT_LE(std::int64_t{m.work_area.position.y} + m.work_area.size.height,
              std::int64_t{m.position.y} + m.size.height);
    // Its own origin finds it.
    EXPECT_EQ(runtime::monitor_from_point(natives, m.position), m);
  }
  // A window reports one of these monitors: the one its position lies on.
  const LogicalPosition<double> position{primary->bounds.x + 20, primary->bounds.y + 20};
  auto b = sized(320, 240);
  b.attributes.position = position;
  auto& w = open(std::move(b));
  // The monitor is asked for only after the window has arrived, since until then the answer could
  // describe the place where it first opened.
  ASSERT_TRUE(wait_until([&] { return w.outer_position() == position; }));
  const auto on = w.monitor();
  ASSERT_TRUE(on.has_value());
  EXPECT_EQ(on->id, primary->id);
}

TEST_P(WindowContract, ShowingTheApplicationBringsBackExactlyTheWindowsHidingItHid) {
  // Three windows cover the cases: one visible, one hidden from the start, and one visible but
  // blocked by a sheet. Hiding the application affects the first and the last, so only these two
  // may come back.
  auto& shown = open(sized(300, 200));
  auto hidden_spec = sized(300, 200);
  hidden_spec.attributes.visible = false;
  auto& hidden_on_purpose = open(std::move(hidden_spec));
  auto& disabled = open(sized(300, 200));
  disabled.attach_blocking_sheet();
  harness_->settle();

  harness_->facility().hide_application();
  harness_->settle();
  EXPECT_FALSE(shown.is_visible());
  EXPECT_FALSE(disabled.is_visible());

  harness_->facility().show_application();
  harness_->settle();
  EXPECT_TRUE(shown.is_visible());
  EXPECT_FALSE(hidden_on_purpose.is_visible()) << "a window hidden before stays hidden";
  EXPECT_TRUE(disabled.is_visible());
  EXPECT_TRUE(disabled.has_sheet()) << "a disabled window keeps blocking its input";

  // A second show without a hide changes nothing.
  shown.set_visible(false);
  // The earlier show has used up what the hide recorded. A facility that kept the record would
  // bring back the window that its own setter has just hidden.
  harness_->facility().show_application();
  harness_->settle();
  EXPECT_FALSE(shown.is_visible());
}

}  // namespace veyra::contract

namespace veyra::contract {
namespace {

// Builds one submenu holding one item. Menus made here share the keys 1 to 3 and differ only in
// the submenu's title.
facility::MenuDescription small_menu(std::string title) {
  facility::MenuNode item;
  item.kind = facility::MenuNodeKind::Item;
  item.key = 2;
  item.text = "Item";
  item.mnemonic_text = "Item";
  facility::MenuNode submenu;
  submenu.kind = facility::MenuNodeKind::Submenu;
  submenu.key = 1;
  submenu.text = title;
  submenu.mnemonic_text = title;
  // push_back stores a copy, so the item must be complete before it enters the submenu, and the
  // submenu before it enters the menu.
  submenu.children.push_back(item);
  facility::MenuDescription menu;
  menu.key = 3;
  menu.children.push_back(submenu);
  return menu;
}

}  // namespace

// Where a platform puts menus into windows, the window grows by the bar: the
// content keeps the size it was given, its limits and later sizes, and the
// frame holds the content and the bar.
TEST_P(WindowContract, MenusLeaveTheContentSizeAsItWasGiven) {
  auto& facility = harness_->facility();
  // Set before the window opens, so where menus sit in windows the bar is there from the start and
  // must not take its height from the 480 asked for.
  facility.set_application_menu(small_menu("Application"));
  auto b = sized(640, 480);
  b.attributes.min_width = 300;
  b.attributes.min_height = 200;
  auto& w = open(std::move(b));
  EXPECT_TRUE(wait_until([&] { return w.content_size() == LogicalSize<double>{640, 480}; }))
      << w.content_size().width << " x " << w.content_size().height;
  ASSERT_TRUE(wait_until([&] { return w.outer_size().height > w.content_size().height; }));

  // The window's own menu now takes the place of the application's, and the swap must not show in
  // the content size either.
  w.set_menu(small_menu("Own"));
  EXPECT_TRUE(wait_until([&] { return w.content_size() == LogicalSize<double>{640, 480}; }));
  runtime::set_inner_size(w, {500, 400});
  EXPECT_TRUE(wait_until([&] { return w.content_size() == LogicalSize<double>{500, 400}; }));
  runtime::set_inner_size(w, {100, 100});
  // The minimum counts the content alone, so 100 x 100 is raised to 300 x 200. Were a bar 25 high
  // counted in, the content would end up only 175 high.
  EXPECT_TRUE(wait_until([&] { return w.content_size() == LogicalSize<double>{300, 200}; }))
      << w.content_size().width << " x " << w.content_size().height;
  EXPECT_GE(w.outer_size().height, w.content_size().height);
  EXPECT_GE(w.inner_position().y, w.outer_position().y);

  // Taking the menus away leaves the content as it was too.
  w.set_menu(std::nullopt);
  // Both menus have to go: without its own, the window would fall back to the application's. Where
  // tests share a facility, a menu left here would also reach the windows of later tests.
  facility.set_application_menu(std::nullopt);
  EXPECT_TRUE(wait_until([&] { return w.content_size() == LogicalSize<double>{300, 200}; }));
}

TEST_P(WindowContract, AWindowBelongsToItsParentWhileTheParentLives) {
  auto& parent = open(sized(300, 200));
  auto b = sized(200, 100);
  b.attributes.parent = parent.native_handle();
  auto& child = open(std::move(b));
  // The counterpart without a parent: it must report none, so a facility that names some window
  // for every child fails.
  auto& alone = open(sized(200, 100));
  EXPECT_EQ(child.parent_handle(), parent.native_handle());
  EXPECT_EQ(alone.parent_handle(), std::nullopt);

  // The parent was opened first and is therefore at the front. Erasing it shifts the remaining
  // pointers but not their windows, so `child` and `alone` stay valid, while `parent` must not be
  // used after this line.
  windows_.erase(windows_.begin());  // the parent goes
  harness_->settle();
  EXPECT_EQ(child.parent_handle(), std::nullopt);
  // No title was given to the child, so this is the default one; reading it shows that the window
  // still answers.
  EXPECT_EQ(child.title(), "Veyra App");  // and the child stays
}

}  // namespace veyra::contract

namespace veyra::contract {

// A window without a theme of its own follows the desktop, unless the
// application set one; a window's own theme wins over both.
TEST_P(WindowContract, ThemesFollowTheDesktopUnlessTheApplicationOrTheWindowSetsOne) {
  auto& facility = harness_->facility();
  using config::Theme;
  // Sets a known starting point, as the desktop's style may have been left otherwise by an earlier
  // test on a shared facility.
  harness_->set_desktop_theme(Theme::Light);
  auto& follower = open(sized(200, 150));
  auto b = sized(200, 150);
  b.attributes.theme = Theme::Light;
  auto& own = open(std::move(b));
  EXPECT_TRUE(wait_until([&] { return follower.theme() == Theme::Light; }));

  harness_->set_desktop_theme(Theme::Dark);
  EXPECT_TRUE(wait_until([&] { return follower.theme() == Theme::Dark; }));
  // Needs no wait of its own: the follower has already changed, so the desktop's switch has
  // arrived and this window has ignored it.
  EXPECT_EQ(own.theme(), Theme::Light);

  facility.set_application_theme(Theme::Light);
  EXPECT_TRUE(wait_until([&] { return follower.theme() == Theme::Light; }));
  // The desktop is already dark here, so asking for dark alone might change nothing. Going to
  // light and back makes sure that real switches happen while the application's theme is in force.
  harness_->set_desktop_theme(Theme::Light);
  harness_->set_desktop_theme(Theme::Dark);
  harness_->settle();
  EXPECT_EQ(follower.theme(), Theme::Light) << "the application's theme wins over the desktop's";

  facility.set_application_theme(std::nullopt);
  // The follower must take up the desktop's present style, dark, although that switch came while
  // the application's theme covered it.
  EXPECT_TRUE(wait_until([&] { return follower.theme() == Theme::Dark; }));
  // Giving up its own theme makes this window a follower too, and setting it again must end that,
  // with no help from a desktop switch.
  own.set_theme(std::nullopt);
  EXPECT_EQ(own.theme(), Theme::Dark);
  own.set_theme(Theme::Light);
  EXPECT_EQ(own.theme(), Theme::Light);

  // One more switch shows that the follower is tracking the desktop again and did not merely copy
  // its style once when the application's theme was cleared.
  harness_->set_desktop_theme(Theme::Light);
  EXPECT_TRUE(wait_until([&] { return follower.theme() == Theme::Light; }));
}

// Icons of items and submenus: an image's pixels, a named icon (the icon
// item's default, User, among them), nothing where none was given.
TEST_P(WindowContract, MenuIconsAreDrawnFromImagesAndNamedIcons) {
  const menu::MenuModel model("Contract");
  // 4 x 4 pixels with four bytes each, 64 bytes in all; the count has to match the dimensions
  // given beside it.
  const Image image(std::vector<std::uint8_t>(4 * 4 * 4, 0x80), 4, 4);
  auto pixels = menu::IconMenuItem::create(model, std::nullopt, "Pixels", true, menu::Icon(image), std::nullopt);
  auto user = menu::IconMenuItem::create(model, std::nullopt, "User", true, menu::Icon(menu::NativeIcon::User),
                                         std::nullopt);
  // Two ways to have no icon: an icon item that was given none, and below it a plain item that
  // cannot hold one. Neither may show up in the result.
  auto bare = menu::IconMenuItem::create(model, std::nullopt, "Bare", true, std::nullopt, std::nullopt);
  auto plain = menu::MenuItem::create(model, std::nullopt, "Plain", true, std::nullopt);
  ASSERT_TRUE(pixels && user && bare && plain);
  auto folder = menu::Submenu::with_icon(model, std::nullopt, "Folder", true, menu::Icon(menu::NativeIcon::Folder));
  auto framed = menu::Submenu::with_icon(model, std::nullopt, "Framed", true, menu::Icon(image));
  ASSERT_TRUE(folder && framed);
  ASSERT_TRUE(framed->append(*plain));
  ASSERT_TRUE(folder->append_items(std::vector<menu::MenuItemKind>{*pixels, *user, *bare, *framed}));
  auto menu = menu::Menu::with_items(model, std::vector<menu::MenuItemKind>{*folder});
  ASSERT_TRUE(menu);

  auto& w = open(sized(300, 200));
  // The window takes a description and not the menu model itself, so this also tests that icons
  // survive the translation by describe_native.
  w.set_menu(menu::describe_native(*menu).description);
  harness_->settle();
  // Depth first, parents before children: Folder, then its items Pixels and User. Bare is skipped
  // for want of an icon, Framed follows with its image, and its child Plain is skipped as well.
  EXPECT_EQ(harness_->items_with_icons(w), (std::vector<std::string>{"Folder", "Pixels", "User", "Framed"}));
}

}  // namespace veyra::contract
