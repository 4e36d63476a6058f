// Each webview command from the arguments a page sends to what it answers and
// what it leaves on the native side.

#include "webview_commands_fixture.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <functional>
#include <limits>

namespace veyra {
namespace {

using testing::WebviewCommandsTest;

// The fact overloads turn each kind of value into text, so one table can hold every expectation as
// a string. A double prints without trailing zeros: 2.5 becomes "2.5" and 100.0 becomes "100".
std::string fact(double value) { return fmt::format("{}", value); }
std::string fact(bool value) { return value ? "true" : "false"; }
// An unset colour reads "none", which keeps it apart from every real colour, even 0,0,0,0.
// Channels print in decimal, so "#0a0b0c80" is expected as 10,11,12,128.
std::string fact(const std::optional<config::Color>& color) {
  return color ? fmt::format("{},{},{},{}", color->red, color->green, color->blue, color->alpha) : "none";
}

// The rows run in order against one fixture, and later rows build on what earlier ones left. The
// webview_position row answers 10,20 only because the row before it set that position, and the
// 320.5x100 row still shows the position 1.5,-2. Moving or removing a row can therefore change
// what another must expect.
TEST_F(WebviewCommandsTest, EachCommandAnswersAndActsOnItsWebview) {
  // The memory display's scale is 2: physical pixels are half as many points.
  using Observe = std::function<std::string(WebviewCommandsTest&)>;
  struct Row {
    const char* command;
    const char* args;
    // The label of the web view that sends the call. It is also the target when the arguments have
    // no label, or one that is null or empty, as the three forms of the position and size rows on
    // "panel" show.
    const char* caller;
    std::string answer;
    // Empty for commands that only answer; the loop then ignores the expected fact beside it.
    Observe observe;  // the fact the command changed, read back afterwards
    std::string fact;
  };
  // Builds an observer for one web view's native bounds. The returned lambda keeps a copy of the
  // label pointer, so the label must outlive the table, as string literals do. Bounds read back in
  // points: a physical position of 10,20 at scale 2 is expected as 5,10.
  auto bounds = [](const char* label) {
    return [label](WebviewCommandsTest& t) {
      const auto& b = t.native(label).bounds;
      return fmt::format("{},{} {}x{}", b.position.x, b.position.y, b.size.width, b.size.height);
    };
  };
  // Both directions of the scale are covered. A physical size of 300x200 for "tool" is stored as
  // 150x100 points, and webview_size then has to multiply back to 300x200. The row closing "tool"
  // comes last because print, clear_all_browsing_data and reparent need it alive.
  const Row rows[] = {
      {"set_webview_position", R"({"value":{"Physical":{"x":10,"y":20}}})", "panel", "null", bounds("panel"),
       "5,10 800x600"},
      {"webview_position", "{}", "panel", R"({"x":10,"y":20})", nullptr, ""},
      {"set_webview_position", R"({"label":"","value":{"Logical":[1.5,-2]}})", "panel", "null", bounds("panel"),
       "1.5,-2 800x600"},
      {"set_webview_size", R"({"label":"tool","value":{"Physical":[300,200]}})", "panel", "null", bounds("tool"),
       "0,0 150x100"},
      {"webview_size", R"({"label":"tool"})", "main", R"({"width":300,"height":200})", nullptr, ""},
      {"set_webview_size", R"({"label":null,"value":{"Logical":{"width":320.5,"height":100}}})", "panel", "null",
       bounds("panel"), "1.5,-2 320.5x100"},
      {"set_webview_auto_resize", R"({"value":true})", "panel", "null",
       [](WebviewCommandsTest& t) { return fact(t.wrapper("panel")->bounds->value.has_value()); }, "true"},
      {"set_webview_auto_resize", R"({"value":false})", "panel", "null",
       [](WebviewCommandsTest& t) { return fact(t.wrapper("panel")->bounds->value.has_value()); }, "false"},
      {"set_webview_zoom", R"({"label":"main","value":2.5})", "panel", "null",
       [](WebviewCommandsTest& t) { return fact(t.native("main").zoom); }, "2.5"},
      {"set_webview_zoom", R"({"value":1e6})", "panel", "null",
       [](WebviewCommandsTest& t) { return fact(t.native("panel").zoom); }, "100"},
      {"set_webview_background_color", R"({"value":[1,2,3]})", "panel", "null",
       [](WebviewCommandsTest& t) { return fact(t.native("panel").background_color); }, "1,2,3,255"},
      {"set_webview_background_color", R"({"value":"#0a0b0c80"})", "panel", "null",
       [](WebviewCommandsTest& t) { return fact(t.native("panel").background_color); }, "10,11,12,128"},
      {"set_webview_background_color", R"({"value":null})", "panel", "null",
       [](WebviewCommandsTest& t) { return fact(t.native("panel").background_color); }, "none"},
      {"set_webview_focus", "{}", "panel", "null", [](WebviewCommandsTest& t) { return fact(t.native("panel").focused); },
       "true"},
      {"webview_hide", R"({"label":"main"})", "panel", "null",
       [](WebviewCommandsTest& t) { return fact(t.native("main").visible); }, "false"},
      {"webview_show", R"({"label":"main"})", "panel", "null",
       [](WebviewCommandsTest& t) { return fact(t.native("main").visible); }, "true"},
      {"print", "{}", "tool", "null", [](WebviewCommandsTest& t) { return std::to_string(t.native("tool").prints); },
       "1"},
      {"clear_all_browsing_data", "{}", "tool", "null",
       [](WebviewCommandsTest& t) { return std::to_string(t.native("tool").data_clears); }, "1"},
      {"reparent", R"({"label":"tool","window":"host"})", "panel", "null",
       [](WebviewCommandsTest& t) {
         // The move has to show from both sides: the web view names its new window, and that
         // window counts it. "host" already holds "panel", so the arrival of "tool" makes two.
         return t.manager().get_webview("tool")->window_label() + " " +
                std::to_string(t.manager().get_window("host")->webviews().size());
       },
       "host 2"},
      {"create_webview", R"({"label":"x"})", "panel", "error: this feature is only available in an unstable build",
       nullptr, ""},
      {"create_webview_window", R"({"options":{"label":"extra","title":"Extra","width":400,"height":300}})", "panel",
       "null",
       [](WebviewCommandsTest& t) {
         // The title is read from the native side: the last web view in the facility's list is the
         // newest, and its window carries the attributes. This holds only while no other web view
         // is created between the call and this read.
         auto webview = t.manager().get_webview("extra");
         return webview ? webview->window_label() + " " + t.facility.window(t.facility.webview(t.facility.webviews().back())->window)->attributes.title
                        : "<none>";
       },
       "extra Extra"},
      // A parent makes the new window belong to it.
      {"create_webview_window", R"({"options":{"label":"child","parent":"host"}})", "panel", "null",
       [](WebviewCommandsTest& t) {
         // The parent is compared by native window id, not by label. The second half reads
         // "extra", made without a parent by the row before, to show that a parent is set only on
         // request; that row must have run first, since its window is used unchecked.
         const auto child = t.native_window("child");
         const auto host = t.native_window("host");
         if (!child || !host || child->second == nullptr) return std::string("<missing>");
         return fact(child->second->attributes.parent == host->first) + " " +
                fact(t.native_window("extra")->second->attributes.parent.has_value());
       },
       "true false"},
      {"webview_close", R"({"label":"tool"})", "panel", "null",
       [](WebviewCommandsTest& t) {
         // Both records must agree: the manager no longer finds the web view, and the native
         // entry, still readable after the close, is marked as not alive.
         return fact(t.manager().get_webview("tool").has_value()) + " " + fact(t.native("tool").alive);
       },
       "false false"},
  };
  for (const auto& row : rows) {
    // All rows fail at the same source line, so the trace is what tells which command and
    // arguments were running.
    SCOPED_TRACE(fmt::format("{} {}", row.command, row.args));
    EXPECT_EQ(call(row.command, row.args, row.caller), row.answer);
    // A row with nullptr holds an empty std::function, and calling that would throw
    // std::bad_function_call.
    if (row.observe) {
      EXPECT_EQ(row.observe(*this), row.fact);
    }
  }
}

TEST_F(WebviewCommandsTest, AllWebviewsAreListedInCreationOrderWithTheirWindows) {
  // With this label, a list sorted by label would start with "aaa", while creation order puts it
  // at the end.
  open("aaa", "aaa");  // sorts first by label, was made last
  EXPECT_EQ(call("get_all_webviews", "{}"),
            R"([{"window_label":"main","label":"main"},{"window_label":"host","label":"panel"},)"
            R"({"window_label":"dock","label":"tool"},{"window_label":"aaa","label":"aaa"}])");
  // Without a label the caller "tool" moves itself. It keeps its place in the list and only its
  // window changes, from "dock" to "host". These two steps use ASSERT because the second list
  // means nothing if either was refused.
  ASSERT_EQ(call("reparent", R"({"window":"host"})", "tool"), "null");
  ASSERT_EQ(call("webview_close", "{}", "main"), "null");
  // Null arguments are accepted here just as an empty object is above.
  EXPECT_EQ(call("get_all_webviews", "null"),
            R"([{"window_label":"host","label":"panel"},{"window_label":"host","label":"tool"},)"
            R"({"window_label":"aaa","label":"aaa"}])");
}

// Refusals answer their text and leave every web view as it was.
TEST_F(WebviewCommandsTest, RefusedCallsAnswerTheirTextAndChangeNothing) {
  // The full answer for a label with a character outside the permitted set; "two words" breaks the
  // rule with its space.
  const std::string label_rule =
      "runtime error: Window labels must only include alphanumeric characters, `-`, `/`, `:` and `_`.";
  struct Row {
    const char* command;
    const char* args;
    std::string answer;
  };
  // Every row must leave the state untouched, so rows can be added or reordered freely, unlike in
  // the table of accepted calls. "host" and "dock" name windows but no web view, hence "webview
  // not found". The reparent rows with "main" cover both ends, as the web view being moved and as
  // the destination. The marker "<see below>" stands for answers checked only by their beginning.
  const Row rows[] = {
      {"webview_position", R"({"label":"nobody"})", "error: webview not found"},
      {"set_webview_zoom", R"({"label":"host","value":2})", "error: webview not found"},
      {"webview_close", R"({"label":"nobody"})", "error: webview not found"},
      {"print", R"({"label":"dock"})", "error: webview not found"},
      {"reparent", R"({"label":"nobody","window":"dock"})", "error: webview not found"},
      {"reparent", R"({"window":"nowhere"})", "error: window not found"},
      {"reparent", R"({"label":"main","window":"dock"})", "error: cannot reparent when using a WebviewWindow"},
      {"reparent", R"({"window":"main"})", "error: cannot reparent when using a WebviewWindow"},
      {"reparent", R"({"label":"panel"})", "error: command reparent missing required key window"},
      {"set_webview_size", R"({"label":"main"})", "error: command set_webview_size missing required key value"},
      {"webview_hide", R"({"label":5})", "error: invalid args `label` for command `webview_hide`: invalid type: integer, expected a string"},
      {"set_webview_auto_resize", R"({"value":"yes"})",
       "error: invalid args `value` for command `set_webview_auto_resize`: invalid type: string, expected a boolean"},
      {"set_webview_background_color", R"({"value":[1,2]})", "<see below>"},
      {"create_webview_window", R"({"options":{"label":"main"}})", "error: a window with label `main` already exists"},
      {"create_webview_window", R"({"options":{"label":"two words"}})", "error: " + label_rule},
      {"create_webview_window", R"({"options":{"label":"child","parent":"nowhere"}})", "error: window not found"},
      {"create_webview_window", R"({"options":{"label":"x","nonsense":1}})", "<see below>"},
      {"create_webview_window", "{}", "error: command create_webview_window missing required key options"},
      {"internal_toggle_devtools", "{}", "<not handled>"},
      {"no_such_command", "{}", "<not handled>"},
  };
  // Writes the whole observable state into one string, and is called after each row as well as
  // before the first. Native values reveal a command that acted before refusing, while the
  // manager's web view and window labels reveal a refused creation that still left a record.
  const auto before = [&] {
    std::string out;
    for (const auto& [label, id] : natives) {
      const auto& n = *facility.webview(id);
      out += fmt::format("{}:{},{} {}x{} z{} v{} f{} p{} c{} a{} {}|", label, n.bounds.position.x, n.bounds.position.y,
                         n.bounds.size.width, n.bounds.size.height, n.zoom, n.visible, n.focused, n.prints,
                         n.data_clears, n.alive, fact(n.background_color));
    }
    for (const auto& webview : manager().webviews().all()) out += webview.label() + "@" + webview.window_label() + " ";
    for (const auto& window : manager().windows().all()) out += window.label() + " ";
    return out;
  };
  // Taken once, so every row is compared with the same start and slow drift over several rows
  // cannot go unnoticed.
  const auto initial = before();
  for (const auto& row : rows) {
    SCOPED_TRACE(fmt::format("{} {}", row.command, row.args));
    const auto answer = call(row.command, row.args);
    if (row.answer == "<see below>") {
      // Only the argument and the command are fixed here; the reason after the colon is left open.
      // The string_view makes the comparison look at the characters, since two const char pointers
      // would be compared by address.
      EXPECT_TRUE(answer.starts_with(fmt::format("error: invalid args `{}` for command `{}`: ",
                                                 std::string_view(row.command) == "create_webview_window" ? "options"
                                                                                                           : "value",
                                                 row.command)))
          << answer;
    } else {
      EXPECT_EQ(answer, row.answer);
    }
    EXPECT_EQ(before(), initial);
  }
}

// Numbers that would break arithmetic or the toolkit are refused as argument
// errors, or held to the display's range; nothing else reaches the web view.
TEST_F(WebviewCommandsTest, HostileNumbersAreRefusedOrHeldToTheDisplay) {
  using boost::json::array;
  using boost::json::object;
  using boost::json::value;
  // JSON text has no spelling for these two, so this table holds ready-made JSON values and passes
  // them through call_with instead of parsing text.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Row {
    const char* command;
    value args;
    bool refused;        // an argument error naming "value"
    std::string bounds;  // the panel's bounds afterwards, when accepted
  };
  // The limits are tested on both sides: 4294967296 does not fit an unsigned 32-bit width and is
  // refused, while 4294967295 fits and is held to 32767 pixels, which is 16383.5 points at scale
  // 2. The accepted rows build on each other, so 32767,-32768 from the first remains in the next
  // two. That first row's 800x600 also shows that the refused sizes above it changed nothing.
  const Row rows[] = {
      {"set_webview_zoom", object{{"value", 0}}, true, ""},
      {"set_webview_zoom", object{{"value", -1.5}}, true, ""},
      {"set_webview_zoom", object{{"value", nan}}, true, ""},
      {"set_webview_zoom", object{{"value", inf}}, true, ""},
      {"set_webview_zoom", object{{"value", "2"}}, true, ""},
      {"set_webview_position", object{{"value", object{{"Physical", object{{"x", 2147483648LL}, {"y", 0}}}}}}, true,
       ""},
      {"set_webview_position", object{{"value", object{{"Logical", object{{"x", nan}, {"y", 0}}}}}}, true, ""},
      {"set_webview_position", object{{"value", object{{"Logical", object{{"x", -inf}, {"y", 0}}}}}}, true, ""},
      {"set_webview_position", object{{"value", object{{"Physical", array{1, 2}}, {"Logical", array{1, 2}}}}}, true, ""},
      {"set_webview_size", object{{"value", object{{"Physical", object{{"width", -1}, {"height", 1}}}}}}, true, ""},
      {"set_webview_size", object{{"value", object{{"Physical", object{{"width", 4294967296LL}, {"height", 1}}}}}},
       true, ""},
      {"set_webview_size", object{{"value", object{{"Logical", object{{"width", 1}, {"height", nan}}}}}}, true, ""},
      {"set_webview_size", object{{"value", object{{"Logical", array{1}}}}}, true, ""},
      // Within the number types but beyond the display: held to its range.
      {"set_webview_position", object{{"value", object{{"Logical", object{{"x", 1e308}, {"y", -1e308}}}}}}, false,
       "32767,-32768 800x600"},
      {"set_webview_size", object{{"value", object{{"Physical", object{{"width", 4294967295LL}, {"height", 2}}}}}},
       false, "32767,-32768 16383.5x1"},
      {"set_webview_size", object{{"value", object{{"Logical", object{{"width", -5}, {"height", 1e300}}}}}}, false,
       "32767,-32768 0x32767"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(fmt::format("{} {}", row.command, boost::json::serialize(row.args)));
    // Read before the call, because a refused row must leave this exact value in place.
    const double zoom = native("panel").zoom;
    const auto answer = call_with(row.command, row.args);
    const auto& b = native("panel").bounds;
    const auto bounds = fmt::format("{},{} {}x{}", b.position.x, b.position.y, b.size.width, b.size.height);
    if (row.refused) {
      EXPECT_TRUE(answer.starts_with(fmt::format("error: invalid args `value` for command `{}`: ", row.command)))
          << answer;
      EXPECT_EQ(native("panel").zoom, zoom);
    } else {
      EXPECT_EQ(answer, "null");
      EXPECT_EQ(bounds, row.bounds);
    }
  }
}

// The native close goes first; a web view it cannot reach stays recorded.
TEST_F(WebviewCommandsTest, AFailedNativeCloseKeepsTheWebviewRecorded) {
  // With the loop shut down the command cannot reach the native web view, which forces the close
  // to fail.
  facility.loop().shut_down();
  const auto answer = call("webview_close", R"({"label":"tool"})");
  EXPECT_TRUE(answer.starts_with("error: runtime error: ")) << answer;
  // Had the record been dropped before the native close was tried, this would fail while the web
  // view below is still alive, leaving a live web view that no label reaches.
  EXPECT_TRUE(manager().get_webview("tool").has_value());
  EXPECT_TRUE(native("tool").alive);
}

}  // namespace
}  // namespace veyra
