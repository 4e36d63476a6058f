// Every window command as a page calls it: what it answers and what it does
// to the recorded native window.

#include "veyra/app/event_commands.hpp"
#include "veyra/app/image.hpp"
#include "veyra/scripts/bootstrap.hpp"
#include "window_fixture.hpp"

#include <gmock/gmock.h>
#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

#include <functional>
#include <set>

namespace veyra::testing {
namespace {

using facility::memory::WindowState;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// `args` with "label" added.
std::string with_label(std::string_view args, std::string_view label) {
  // `args` must be the text of a JSON object: parse throws on malformed text, and as_object on
  // other kinds of value.
  auto object = boost::json::parse(args).as_object();
  // Adds the key, or replaces a label already there: {"value":true} with "t3" becomes
  // {"value":true,"label":"t3"}.
  object["label"] = label;
  return boost::json::serialize(object);
}

// An RGBA image of w × h pixels as pages send it inline.
std::string rgba_image(std::size_t bytes, std::uint64_t width, std::uint64_t height) {
  // The byte count is given apart from the width and height, so a test can also build an image
  // whose data does not fit its dimensions.
  boost::json::array rgba;
  for (std::size_t i = 0; i < bytes; ++i) rgba.emplace_back(i % 256);
  return boost::json::serialize(boost::json::object{{"rgba", rgba}, {"width", width}, {"height", height}});
}

// Drives one table of rows: each opens a fresh window, calls the command from "main" with that
// window's label, then compares the answer and the recorded state. At the end the commands covered
// are matched against the real command table, so a command cannot be added without a row here.
TEST_F(WindowCommandsTest, EachCommandAnswersAndActsOnTheWindowItNames) {
  const auto main = open("main");
  using Check = std::function<bool(const WindowState*)>;
  // One call and its expected outcome.
  struct Row {
    const char* command;
    std::string args;    // without "label"; each row targets a window of its own
    std::string answer;  // "ok <json>" or "error <json>"
    Check changed;       // none: the window is as it was
  };
  const std::string null = "ok null";
  // Builds a check on one member of the window's attributes. It dereferences the state, so it does
  // not suit commands that end the window; the "close" and "destroy" rows compare with nullptr
  // instead.
  auto attr = [](auto member, auto value) -> Check {
    return [member, value](const WindowState* s) { return s->attributes.*member == value; };
  };
  // The same for members held directly in WindowState, such as `sheet` or `drags`.
  auto field = [](auto member, auto value) -> Check {
    return [member, value](const WindowState* s) { return s->*member == value; };
  };
  using A = facility::WindowAttributes;
  // Two by two pixels at four bytes each make the 16 bytes that the "set_icon" row looks for.
  const std::string icon = rgba_image(16, 2, 2);
  // The desktop's one monitor.
  const std::string retina = R"({"name":"Built-in Retina Display",)"
                             R"("size":{"width":3024,"height":1964},"position":{"x":0,"y":0},)"
                             R"("workArea":{"position":{"x":0,"y":50},"size":{"width":3024,"height":1914}},)"
                             R"("scaleFactor":2E0})";
  // Launchers key the badge and progress by the installed desktop file, named for the identifier.
  const std::string entry = manager().config.identifier + ".desktop";
  // Answers are physical pixels and recorded positions and sizes logical, so at scale 2 a physical
  // size of 400 × 300 is stored as 200 × 150. The title bar adds 56 physical pixels, hence 1256
  // for the outer height. Centring gives x = (3024 / 2 - 800) / 2 = 356. Boost.JSON writes doubles
  // with an exponent, so 15 reads 1.5E1.
  const std::vector<Row> rows = {
      // Getters: a new 800 × 600 window at scale 2.
      {"title", "{}", R"(ok "Veyra App")", {}},
      {"theme", "{}", R"(ok "light")", {}},
      {"scale_factor", "{}", "ok 2E0", {}},
      {"inner_size", "{}", R"(ok {"width":1600,"height":1200})", {}},
      {"outer_size", "{}", R"(ok {"width":1600,"height":1256})", {}},
      {"inner_position", "{}", R"(ok {"x":0,"y":56})", {}},
      {"outer_position", "{}", R"(ok {"x":0,"y":0})", {}},
      {"is_fullscreen", "{}", "ok false", {}},
      {"is_minimized", "{}", "ok false", {}},
      {"is_maximized", "{}", "ok false", {}},
      {"is_focused", "{}", "ok true", {}},
      {"is_decorated", "{}", "ok true", {}},
      {"is_resizable", "{}", "ok true", {}},
      {"is_maximizable", "{}", "ok true", {}},
      {"is_minimizable", "{}", "ok true", {}},
      {"is_closable", "{}", "ok true", {}},
      {"is_visible", "{}", "ok true", {}},
      {"is_enabled", "{}", "ok true", {}},
      {"is_always_on_top", "{}", "ok false", {}},
      {"current_monitor", "{}", "ok " + retina, {}},
      {"primary_monitor", "{}", "ok " + retina, {}},
      {"available_monitors", "{}", "ok [" + retina + "]", {}},
      {"monitor_from_point", R"({"x":-10.5,"y":3})", "ok null", {}},
      {"cursor_position", "{}", R"(ok {"x":1.5E1,"y":2.5E0})", {}},
      // Setters taking a flag.
      {"set_resizable", R"({"value":false})", null, attr(&A::resizable, false)},
      {"set_maximizable", R"({"value":false})", null, attr(&A::maximizable, false)},
      {"set_minimizable", R"({"value":false})", null, attr(&A::minimizable, false)},
      {"set_closable", R"({"value":false})", null, attr(&A::closable, false)},
      {"set_enabled", R"({"value":false})", null, field(&WindowState::sheet, true)},
      {"set_focusable", R"({"value":false})", null, attr(&A::focusable, false)},
      {"set_decorations", R"({"value":false})", null, attr(&A::decorations, false)},
      {"set_shadow", R"({"value":false})", null, attr(&A::shadow, false)},
      {"set_always_on_top", R"({"value":true})", null, attr(&A::always_on_top, true)},
      {"set_always_on_bottom", R"({"value":true})", null, attr(&A::always_on_bottom, true)},
      {"set_visible_on_all_workspaces", R"({"value":true})", null, attr(&A::visible_on_all_workspaces, true)},
      {"set_content_protected", R"({"value":true})", null, attr(&A::content_protected, true)},
      {"set_skip_taskbar", R"({"value":true})", null, field(&WindowState::skip_taskbar, true)},
      {"set_fullscreen", R"({"value":true})", null, attr(&A::fullscreen, true)},
      {"set_simple_fullscreen", R"({"value":true})", null, field(&WindowState::simple_fullscreen, true)},
      {"set_cursor_visible", R"({"value":false})", null, field(&WindowState::cursor_visible, false)},
      {"set_cursor_grab", R"({"value":true})", null, field(&WindowState::cursor_grab, true)},
      {"set_ignore_cursor_events", R"({"value":true})", null, field(&WindowState::ignore_cursor_events, true)},
      // Setters taking a value form.
      {"set_title", R"({"value":"one\u0000two"})", null, attr(&A::title, std::string("one"))},
      {"set_cursor_position", R"({"value":{"Physical":{"x":20,"y":-40}}})", null,
       field(&WindowState::cursor_position, std::optional(LogicalPosition<double>{10, -20}))},
      {"set_cursor_icon", R"({"value":"notAllowed"})", null,
       field(&WindowState::cursor_icon, facility::CursorIcon::NotAllowed)},
      {"set_position", R"({"value":{"Logical":[5.5,-6]}})", null,
       field(&WindowState::position, LogicalPosition<double>{5.5, -6})},
      {"set_size", R"({"value":{"Physical":{"width":400,"height":300}}})", null,
       field(&WindowState::content_size, LogicalSize<double>{200, 150})},
      {"set_min_size", R"({"value":{"Logical":{"width":300,"height":200}}})", null,
       [](const WindowState* s) { return s->attributes.min_width == 300 && s->attributes.min_height == 200; }},
      {"set_max_size", R"({"value":{"Physical":[1000,800]}})", null,
       [](const WindowState* s) { return s->attributes.max_width == 500 && s->attributes.max_height == 400; }},
      {"set_size_constraints", R"({"value":{"minWidth":{"Physical":200},"maxHeight":{"Logical":700}}})", null,
       [](const WindowState* s) {
         const auto& a = s->attributes;
         // Each side carries its own unit: physical 200 becomes 100 at scale 2, while logical 700
         // stays. The two sides the page left out must be unset.
         return a.min_width == 100 && !a.min_height && !a.max_width && a.max_height == 700;
       }},
      {"set_title_bar_style", R"({"value":"Overlay"})", null,
       [](const WindowState* s) { return s->attributes.titlebar_transparent && s->attributes.fullsize_content_view; }},
      {"set_theme", R"({"value":"DARK"})", null, attr(&A::theme, std::optional(config::Theme::Dark))},
      {"set_background_color", R"({"value":[1,2,3]})", null,
       attr(&A::background_color, std::optional(config::Color{1, 2, 3, 255}))},
      {"set_progress_bar", R"({"value":{"status":"paused","progress":40}})", null,
       [entry](const WindowState* s) {
         // The desktop entry is checked along with the progress, since a launcher needs it to know
         // which application the bar belongs to.
         return s->progress == facility::ProgressState{facility::ProgressStatus::Paused, 40} &&
                s->desktop_entry == entry;
       }},
      {"set_badge_label", R"({"value":"new"})", null,
       field(&WindowState::badge_label, std::optional<std::string>("new"))},
      {"set_badge_count", R"({"value":-5})", null,
       [entry](const WindowState* s) { return s->badge_count == -5 && s->desktop_entry == entry; }},
      {"request_user_attention", R"({"value":{"type":"Critical"}})", null,
       field(&WindowState::attention, std::optional(std::optional(facility::AttentionType::Critical)))},
      {"set_icon", R"({"value":)" + icon + "}", null,
       [](const WindowState* s) { return s->attributes.icon && s->attributes.icon->rgba.size() == 16; }},
      {"set_effects", R"({"value":{"effects":["mica","sidebar"],"radius":8}})", null, {}},
      {"start_resize_dragging", R"({"value":"NorthWest"})", null,
       field(&WindowState::resize_drag, std::optional(facility::ResizeDirection::NorthWest))},
      // Actions.
      {"start_dragging", "{}", null, field(&WindowState::drags, 1)},
      {"set_focus", "{}", null, [this](const WindowState* s) { return facility.key_window() == s->id; }},
      {"center", "{}", null, [](const WindowState* s) { return s->position.x == 356; }},
      {"hide", "{}", null, attr(&A::visible, false)},
      {"show", "{}", null, {}},
      {"maximize", "{}", null, attr(&A::maximized, true)},
      {"unmaximize", "{}", null, {}},
      {"minimize", "{}", null, field(&WindowState::minimized, true)},
      {"unminimize", "{}", null, {}},
      {"toggle_maximize", "{}", null, attr(&A::maximized, true)},
      {"internal_toggle_maximize", "{}", null, attr(&A::maximized, true)},
      {"close", "{}", null, [](const WindowState* s) { return s == nullptr; }},
      {"destroy", "{}", null, [](const WindowState* s) { return s == nullptr; }},
      // Names the policy lists that have no handler here.
      {"set_overlay_icon", R"({"value":null})", R"(error "Command set_overlay_icon not found")", {}},
      {"activity_name", "{}", R"(error "Command activity_name not found")", {}},
      {"scene_identifier", "{}", R"(error "Command scene_identifier not found")", {}},
  };
  // The "cursor_position" row expects exactly this point, so it must be set before the loop.
  facility.set_cursor_position(PhysicalPosition<double>{15, 2.5});
  std::set<std::string> covered;
  int n = 0;
  for (const auto& row : rows) {
    SCOPED_TRACE(row.command);
    covered.insert(row.command);
    // A window per row ("t1", "t2", ...) keeps what one command changed from reaching the next
    // row's starting state.
    const auto target = open("t" + std::to_string(++n));
    facility.click_into(native_window(target));  // the key window, as a new window is when shown
    // Runs before the snapshot, so that work left over from opening and clicking is not taken for
    // an effect of the command.
    drain();
    const auto before = snapshot(state(target));
    EXPECT_EQ(call(main, row.command, with_label(row.args, target.label)), row.answer);
    // The answer can arrive before the window has changed, so pending work is run before the state
    // is read.
    drain();
    // An empty std::function counts as false, which is how a row with {} asks for an unchanged
    // window.
    if (row.changed) {
      EXPECT_TRUE(row.changed(state(target))) << snapshot(state(target));
    } else {
      // This holds for getters, for names without a handler, and for actions with nothing to do,
      // such as "show" on a visible window.
      EXPECT_EQ(snapshot(state(target)), before);
    }
  }
  // "get_all_windows" and "create" act on the application; they have tests of their own.
  covered.insert({"get_all_windows", "create"});
  std::set<std::string> names;
  for (const auto& row : window::window_commands().rows()) names.emplace(row.name);
  // Works in both directions: a command without a row fails, and so does a row whose name is not
  // in the table.
  EXPECT_EQ(covered, names);
  // Guards the case the comparison above cannot see, a command removed from both the table and the
  // rows.
  EXPECT_EQ(names.size(), 78u);  // 75 commands and three names without a handler
}

// A missing, null or empty label falls back to the caller's window, while a label that matches no
// window is an error and never falls back.
TEST_F(WindowCommandsTest, NoLabelOrAnEmptyOneTargetsTheCallersWindowAndAnUnknownLabelNone) {
  const auto main = open("main");
  const auto other = open("other");
  EXPECT_EQ(call(main, "set_title", R"({"value":"mine"})"), "ok null");
  EXPECT_EQ(call(main, "set_title", R"({"value":"mine too","label":""})"), "ok null");
  EXPECT_EQ(call(main, "set_title", R"({"value":"still mine","label":null})"), "ok null");
  // Only the call with the null label wrote this text, so it shows that null reached the caller's
  // window.
  EXPECT_EQ(state(main)->attributes.title, "still mine");
  EXPECT_EQ(call(main, "set_title", R"({"value":"theirs","label":"other"})"), "ok null");
  EXPECT_EQ(state(other)->attributes.title, "theirs");
  // Getters follow the label as setters do: "main" reads the title it has just given to "other".
  EXPECT_EQ(call(main, "title", R"({"label":"other"})"), R"(ok "theirs")");

  // Taken after the title changes above, so the comparison at the end covers only the failing
  // calls.
  const auto before = snapshot(state(main));
  // A mix of getters, setters and actions. It includes "cursor_position" and "monitor_from_point",
  // which answer about the desktop but still need the named window to exist. The three-number icon
  // value gets past argument reading, since the answer is about the window.
  const std::pair<const char*, const char*> calls[] = {
      {"title", "{}"},
      {"set_title", R"({"value":"x"})"},
      {"maximize", "{}"},
      {"set_size", R"({"value":{"Physical":[1,1]}})"},
      {"set_size_constraints", R"({"value":{}})"},
      {"cursor_position", "{}"},
      {"monitor_from_point", R"({"x":1,"y":1})"},
      {"set_icon", R"({"value":[1,2,3]})"},
      {"internal_toggle_maximize", "{}"},
  };
  for (const auto& [command, args] : calls) {
    EXPECT_EQ(call(main, command, with_label(args, "nobody")), R"(error "window not found")") << command;
  }
  // Arguments are read before the window is looked up.
  EXPECT_EQ(call(main, "set_size", R"({"value":"big","label":"nobody"})"),
            R"(error "invalid args `value` for command `set_size`: invalid type: string, expected a size")");
  // A label of the wrong type is refused as an argument error; it is not treated as if it were
  // missing.
  EXPECT_EQ(call(main, "set_title", R"({"value":"x","label":7})"),
            R"(error "invalid args `label` for command `set_title`: invalid type: integer, expected a string")");
  EXPECT_EQ(snapshot(state(main)), before);
}

// Covers the spellings and shapes a value may take, and what null, a missing value or an unknown
// name does.
TEST_F(WindowCommandsTest, ValueFormsReadAsPagesWriteThem) {
  const auto main = open("main");
  struct Case {
    const char* command;
    const char* args;
    std::function<bool(const WindowState*)> holds;
  };
  // The cases share one window and run in order, so many start from what the one before left.
  // "blue" follows a dark theme and must end as Light, which shows that an unknown name is applied
  // as Light and not ignored. The null cases clear limits that were set just before, and
  // `set_max_size` without a value clears just as null does.
  const Case cases[] = {
      {"set_cursor_icon", R"({"value":"Pointer"})",
       [](const WindowState* s) { return s->cursor_icon == facility::CursorIcon::Default; }},
      {"set_cursor_icon", R"({"value":"NotAllowed"})",
       [](const WindowState* s) { return s->cursor_icon == facility::CursorIcon::NotAllowed; }},
      {"set_theme", R"({"value":"dArK"})",
       [](const WindowState* s) { return s->attributes.theme == config::Theme::Dark; }},
      {"set_theme", R"({"value":"blue"})",
       [](const WindowState* s) { return s->attributes.theme == config::Theme::Light; }},
      {"set_theme", R"({"value":null})", [](const WindowState* s) { return !s->attributes.theme; }},
      {"set_title_bar_style", R"({"value":"Overlay"})",
       [](const WindowState* s) { return s->attributes.titlebar_transparent; }},
      {"set_title_bar_style", R"({"value":"Sideways"})",
       [](const WindowState* s) { return !s->attributes.titlebar_transparent && s->attributes.fullsize_content_view; }},
      {"set_min_size", R"({"value":{"Logical":{"width":300,"height":200}}})",
       [](const WindowState* s) { return s->attributes.min_width == 300; }},
      {"set_min_size", R"({"value":null})",
       [](const WindowState* s) { return !s->attributes.min_width && !s->attributes.min_height; }},
      {"set_max_size", R"({"value":{"Logical":[900,700]}})",
       [](const WindowState* s) { return s->attributes.max_width == 900; }},
      {"set_max_size", R"({})", [](const WindowState* s) { return !s->attributes.max_width; }},
      {"set_background_color", R"({"value":"#10203080"})",
       [](const WindowState* s) {
         // The hex digits are read in pairs as red, green, blue and alpha, so the last pair, 80,
         // is the alpha.
         return s->attributes.background_color == config::Color{0x10, 0x20, 0x30, 0x80};
       }},
      {"set_background_color", R"({"value":null})",
       [](const WindowState* s) { return !s->attributes.background_color; }},
      {"set_badge_count", R"({"value":null})", [](const WindowState* s) { return !s->badge_count; }},
      {"set_badge_label", R"({"value":null})", [](const WindowState* s) { return !s->badge_label; }},
      {"request_user_attention", R"({"value":null})",
       [](const WindowState* s) { return s->attention && !*s->attention; }},
      {"set_progress_bar", R"({"value":{}})",
       [](const WindowState* s) { return s->progress == facility::ProgressState{}; }},
      {"set_position", R"({"value":{"Physical":[-2147483648,2147483647]}})",
       [](const WindowState* s) {
         // At scale 2 these are the physical values -32768 and 32767, so coordinates are held to
         // the signed 16-bit range: -2147483648 becomes -32768, then -16384 when halved.
         return s->position == LogicalPosition<double>{-16384, 16383.5};
       }},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(call(main, c.command, c.args), "ok null") << c.command << " " << c.args;
    // The "ok null" only says that the value was accepted; the change is looked for after pending
    // work has run.
    drain();
    EXPECT_TRUE(c.holds(state(main))) << c.command << " " << c.args << "\n" << snapshot(state(main));
  }
}

// Compares the page's toggle, which flips the state, with the drag region's, which also respects
// whether the window is resizable and maximizable.
TEST_F(WindowCommandsTest, TheMaximizeTogglesFollowTheirRules) {
  const auto main = open("main");
  struct Step {
    const char* command;
    const char* args;
    // Expected after each step, including the setters, which must not themselves change whether
    // the window is maximized.
    bool maximized_after;
  };
  // The steps build on each other, so their order matters and one cannot be moved or dropped
  // alone. The last two show that a plain "maximize" still works on a window that is not
  // resizable, while the drag region's toggle then leaves it maximized.
  const Step steps[] = {
      // The page's toggle flips the state.
      {"toggle_maximize", "{}", true},
      {"toggle_maximize", "{}", false},
      // The drag region's double click maximizes, then restores.
      {"internal_toggle_maximize", "{}", true},
      {"internal_toggle_maximize", "{}", false},
      // A window that may not maximize stays as it is...
      {"set_maximizable", R"({"value":false})", false},
      {"internal_toggle_maximize", "{}", false},
      // ...but a maximized one is still restored.
      {"set_maximizable", R"({"value":true})", false},
      {"maximize", "{}", true},
      {"set_maximizable", R"({"value":false})", true},
      {"internal_toggle_maximize", "{}", false},
      // A window that is not resizable is left alone either way.
      {"set_maximizable", R"({"value":true})", false},
      {"set_resizable", R"({"value":false})", false},
      {"internal_toggle_maximize", "{}", false},
      {"maximize", "{}", true},
      {"internal_toggle_maximize", "{}", true},
  };
  int n = 0;
  for (const auto& step : steps) {
    // A toggle that does nothing also answers "ok null", so the state below is what tells the
    // cases apart.
    EXPECT_EQ(call(main, step.command, step.args), "ok null") << "step " << n;
    drain();
    EXPECT_EQ(state(main)->attributes.maximized, step.maximized_after) << "step " << n;
    ++n;
  }
}

// Sends both commands to the same guarded window, so the listener that stops "close" is still in
// place when "destroy" goes through.
TEST_F(WindowCommandsTest, CloseRunsTheCloseRequestThatAListenerMayPreventAndDestroyDoesNot) {
  const auto main = open("main");
  const auto guarded = open("guarded");
  // The guarded page listens for its own close request, which prevents it.
  const auto webview = *manager().get_webview("guarded");
  // An ASSERT, because without the listener the window would simply close and the checks after it
  // would mean nothing. The listener is registered under the web view's current generation.
  ASSERT_TRUE(event_commands::listen(webview,
                                     boost::json::parse(R"({"event":"veyra://close-requested",)"
                                                        R"("target":{"kind":"WebviewWindow","label":"guarded"},)"
                                                        R"("handler":3})"),
                                     manager().listeners.generation("guarded"))
                  .has_value());
  // The caller gets the same answer whether or not the close is prevented, so the outcome is read
  // from the window itself.
  EXPECT_EQ(call(main, "close", R"({"label":"guarded"})"), "ok null");
  drain();
  // Both the native window and the manager's entry must survive; after "destroy" both must be
  // gone.
  EXPECT_NE(state(guarded), nullptr);
  EXPECT_TRUE(manager().get_window("guarded").has_value());
  EXPECT_EQ(call(main, "destroy", R"({"label":"guarded"})"), "ok null");
  drain();
  EXPECT_EQ(state(guarded), nullptr);
  EXPECT_FALSE(manager().get_window("guarded").has_value());
}

// Accepts one icon by resource id, then tries values that must each be refused with their own
// message and leave that icon in place.
TEST_F(WindowCommandsTest, IconsComeInlineOrFromTheCallersResourcesAndMustHoldWholePixels) {
  const auto main = open("main");
  // An image the page made earlier ("plugin:image|new"), in its web view's resources.
  const auto rid = manager().get_webview("main")->resources().add(
      std::make_shared<Image>(std::vector<std::uint8_t>{1, 2, 3, 4}, 1, 1));
  // The id goes in as a bare JSON number; that is what separates it from an inline image, which is
  // an object.
  EXPECT_EQ(call(main, "set_icon", R"({"value":)" + std::to_string(rid) + "}"), "ok null");
  drain();
  // An ASSERT, because the next line dereferences the optional icon.
  ASSERT_TRUE(state(main)->attributes.icon);
  EXPECT_EQ(state(main)->attributes.icon->width, 1u);

  // Taken with the good icon in place, so a refused call that cleared or replaced it would show.
  const auto before = snapshot(state(main));
  struct Case {
    std::string value;
    std::string answer;
  };
  // Six bytes leave a remainder of 2 when divided by 4. Eight bytes are 2 pixels, against 65536 ×
  // 65536 = 4294967296, a product that would wrap to 0 in 32 bits. In the last case the width
  // alone is 4294967296, one more than 32 bits can hold, so the value is refused while the
  // arguments are read and not as an invalid icon.
  const Case cases[] = {
      {rgba_image(6, 1, 1),
       "runtime error: invalid icon: The length of the `rgba` argument (6) isn't divisible by 4, making it impossible "
       "to interpret as 32bpp RGBA pixels."},
      {rgba_image(8, 65536, 65536),
       "runtime error: invalid icon: The specified dimensions (65536x65536) don't match the number of pixels supplied "
       "by the `rgba` argument (2). For those dimensions, the expected pixel count is 4294967296."},
      {"9999", "The resource id 9999 is invalid."},
      {R"("/etc/passwd")", "expected RGBA image data, found a file path"},
      {rgba_image(4, 4294967296, 1),
       "invalid args `value` for command `set_icon`: data did not match any variant of untagged enum JsImage"},
  };
  for (const auto& c : cases) {
    // `answer` is plain text; serializing it adds the quotes and escapes of the JSON string the
    // page receives.
    EXPECT_EQ(call(main, "set_icon", R"({"value":)" + c.value + "}"),
              "error " + boost::json::serialize(boost::json::value(c.answer)));
  }
  EXPECT_EQ(snapshot(state(main)), before);
}

// Uses two monitors with different scales to show that each is converted by its own, and that the
// list keeps the order given.
TEST_F(WindowCommandsTest, MonitorsAreAnsweredInTheDesktopsOrderWithTheirWorkAreas) {
  const auto main = open("main");
  facility::NativeMonitor left{1, "Left", {0, 0, 1000, 800}, 1, {}};
  facility::NativeMonitor right{2, std::nullopt, {1000, 0, 640, 480}, 1.5, {}};
  // The right monitor is listed first and the left one is the primary, so an answer that merely
  // took the first entry would be wrong.
  facility.set_monitors({right, left}, 1);
  const std::string left_json =
      R"({"name":"Left","size":{"width":1000,"height":800},"position":{"x":0,"y":0},)"
      R"("workArea":{"position":{"x":0,"y":0},"size":{"width":1000,"height":800}},"scaleFactor":1E0})";
  // Logical values times this monitor's scale of 1.5: 640 × 480 becomes 960 × 720, and x = 1000
  // becomes 1500. A monitor without a name answers null.
  const std::string right_json =
      R"({"name":null,"size":{"width":960,"height":720},"position":{"x":1500,"y":0},)"
      R"("workArea":{"position":{"x":1500,"y":0},"size":{"width":960,"height":720}},"scaleFactor":1.5E0})";
  EXPECT_EQ(call(main, "available_monitors"), "ok [" + right_json + "," + left_json + "]");
  EXPECT_EQ(call(main, "primary_monitor"), "ok " + left_json);
  // x = 1600 lies past the left monitor's 1000 pixels and inside the right one's span from 1500 to
  // 2460.
  EXPECT_EQ(call(main, "monitor_from_point", R"({"x":1600,"y":10})"), "ok " + right_json);
  // Finite but far outside integer range; the answer is null, as for a point that no monitor
  // holds.
  EXPECT_EQ(call(main, "monitor_from_point", R"({"x":1e308,"y":-1e308})"), "ok null");
  // With no monitors left, the list is empty and the primary is null; neither is an error.
  facility.set_monitors({});
  EXPECT_EQ(call(main, "available_monitors"), "ok []");
  EXPECT_EQ(call(main, "primary_monitor"), "ok null");
}

// Follows the set of labels through one successful "create" and several refused ones.
TEST_F(WindowCommandsTest, GetAllWindowsListsEveryLabelAndCreateAddsAWindowWithoutAWebView) {
  const auto main = open("main");
  (void)open("second");
  // Asks again on each call and returns a set, so the comparisons do not depend on the order of
  // the windows. substr(3) cuts the leading "ok " to leave the JSON.
  auto labels = [&] {
    auto answer = call(main, "get_all_windows");
    EXPECT_THAT(answer, StartsWith("ok "));
    std::set<std::string> out;
    const auto parsed = boost::json::parse(answer.substr(3));
    for (const auto& label : parsed.as_array()) out.emplace(label.as_string());
    return out;
  };
  EXPECT_EQ(labels(), (std::set<std::string>{"main", "second"}));

  // The size is logical: 300 × 200 reads back below as 600 × 400 physical pixels at scale 2.
  EXPECT_EQ(call(main, "create", R"({"options":{"label":"made","title":"Made","width":300,"height":200}})"), "ok null");
  const auto made = manager().get_window("made");
  // An ASSERT, because `made` is dereferenced on the next line.
  ASSERT_TRUE(made.has_value());
  EXPECT_TRUE(made->webviews().empty());
  EXPECT_EQ(call(main, "title", R"({"label":"made"})"), R"(ok "Made")");
  EXPECT_EQ(call(main, "inner_size", R"({"label":"made"})"), R"(ok {"width":600,"height":400})");
  EXPECT_EQ(labels(), (std::set<std::string>{"main", "second", "made"}));

  struct Case {
    const char* options;
    const char* answer;
  };
  // Answers are compared as prefixes, so those that stop after a colon leave the rest of the
  // message open. The first case needs the window created above. 1e400 is beyond the largest
  // double, about 1.8e308, and the unknown key "colour" is refused, not ignored.
  const Case refused[] = {
      {R"({"label":"made"})", R"(error "a window with label `made` already exists")"},
      {R"({"label":"bad label!"})", "error \"runtime error: "},
      {R"({"label":"child","parent":"nobody"})", R"(error "window not found")"},
      {R"({"label":"big","width":1e400})", "error \"invalid args `options` for command `create`: "},
      {R"({"label":"odd","colour":1})", "error \"invalid args `options` for command `create`: "},
  };
  for (const auto& c : refused) {
    EXPECT_THAT(call(main, "create", std::string(R"({"options":)") + c.options + "}"), StartsWith(c.answer))
        << c.options;
  }
  // Without `options` the message differs from the one for options that are present but malformed.
  EXPECT_EQ(call(main, "create"), R"(error "command create missing required key options")");
  // The same three labels as before the refusals: a failed "create" leaves no window behind.
  EXPECT_EQ(labels(), (std::set<std::string>{"main", "second", "made"}));
}

TEST_F(WindowCommandsTest, TheWindowPluginBringsTheDragRegionScriptOnce) {
  // The script is recognised by its exact text, so the platform given here must be the one the
  // plugin was built for.
  const auto drag_region = scripts::drag_region_script("macos");
  // A count and not a flag, so that a script registered twice fails the test as well as a missing
  // one.
  int found = 0;
  for (const auto& script : manager().plugins().initialization_scripts()) {
    if (script.script == drag_region) {
      ++found;
      EXPECT_TRUE(script.for_main_frame_only);
    }
  }
  EXPECT_EQ(found, 1);
}

}  // namespace
}  // namespace veyra::testing
